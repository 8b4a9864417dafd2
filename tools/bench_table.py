#!/usr/bin/env python3
"""Writes docs/benchmarks.md and docs/benchmarks.svg: one row per benchmark of
the registry (bench/ratios.txt), its ratio computed from a run's results.

    tools/bench_table.py --run                    # measure everything, then write
    tools/bench_table.py --run --only bench_split  # measure one source, update its rows
    tools/bench_table.py                          # write from build/bench/results as it is
    tools/bench_table.py --check [--names]        # read the registry (and check its names
                                                  # against the built programs)

A source is a bench program (build/bench/bench/<name>, run with
--benchmark_out) or one of the measuring tools in TOOLS below; each writes
build/bench/results/<source>.json in Google Benchmark's JSON form, and
<source>.run.json beside it (date, 1-minute load at its start and end). A row
that runs each side in its own process reads <source>.own.json, written by
runs of the program filtered to that one benchmark.

With --only, the rows of the other sources keep what the current table says
of them; without it every row is computed from the results, and a row whose
benchmark has no result says "not measured". The programs run under the
default allocator settings (GLIBC_TUNABLES is removed from their
environment). Run from the repository root, after the Release bench build
(`make bench` does both).
"""

import argparse
import datetime
import json
import math
import os
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REGISTRY = os.path.join(ROOT, "bench", "ratios.txt")
BUILD = os.path.join(ROOT, "build", "bench")
PROGRAMS = os.path.join(BUILD, "bench")
RESULTS = os.path.join(BUILD, "results")
TABLE = os.path.join(ROOT, "docs", "benchmarks.md")
PLOT = os.path.join(ROOT, "docs", "benchmarks.svg")

# The measuring tools that are not bench programs: source name -> command,
# to which the output path is appended.
TOOLS = {
    "compile_headers": ["tools/compile_cost/results.py", "headers"],
    "compile_user_types": ["tools/compile_cost/results.py", "user_types"],
    "compile_wide_growth": ["tools/compile_cost/results.py", "wide_growth"],
    "compile_wide257": ["tools/compile_cost/results.py", "wide257"],
    "startup": ["tools/startup_cost.py"],
}

KINDS = {"ratio", "share", "growth", "limit", "context"}
TIME_FIELDS = {"cpu": "cpu_time", "real": "real_time"}
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


class RegistryError(Exception):
    pass


# ---- the registry ---------------------------------------------------------

class Ref:
    """One side of a row: SOURCE:NAME[@FIELD][#first], or a plain number."""

    def __init__(self, text, where):
        self.text = text
        self.constant = None
        if re.fullmatch(r"[0-9.]+(e[0-9+-]+)?", text):
            self.constant = float(text)
            self.source = self.name = None
            return
        m = re.fullmatch(r"([A-Za-z0-9_]+):(.+?)(?:@([A-Za-z0-9_/]+))?(#first)?", text)
        if not m:
            raise RegistryError(f"{where}: '{text}' is not SOURCE:NAME[@FIELD][#first] or a number")
        self.source, self.name, self.field, first = m.groups()
        self.field = self.field or "cpu"
        self.first = bool(first)


class Row:
    def __init__(self, fields, where):
        self.id, kind, target, ours, peer, self.what, self.peer_name = fields
        if not re.fullmatch(r"[A-Za-z0-9_.-]+", self.id):
            raise RegistryError(f"{where}: bad id '{self.id}'")
        words = kind.split()
        self.kind = words[0] if words else ""
        self.own_process = "own-process" in words[1:]
        if self.kind not in KINDS or any(w != "own-process" for w in words[1:]):
            raise RegistryError(f"{where}: bad kind '{kind}'")
        self.op = self.bound = None
        if self.kind == "context":
            if target != "-":
                raise RegistryError(f"{where}: a context row's target is '-'")
        else:
            m = re.fullmatch(r"(<=|>=) ([0-9.]+)", target)
            if not m:
                raise RegistryError(f"{where}: target '{target}' is not '<= X' or '>= X'")
            self.op, self.bound = m.group(1), float(m.group(2))
            if (self.kind == "share") != (self.op == ">="):
                raise RegistryError(f"{where}: a share row's target is '>= X', the others' '<= X'")
        self.ours = Ref(ours, where)
        self.peer = Ref(peer, where)
        if self.ours.constant is not None:
            raise RegistryError(f"{where}: the strata side must be a benchmark")
        if (self.kind == "limit") != (self.peer.constant is not None):
            raise RegistryError(f"{where}: a limit row's peer is a number, and only a limit row's")

    def sources(self):
        return {r.source for r in (self.ours, self.peer) if r.constant is None}


def expand(fields, where):
    """Lockstep expansion of {a,b,...}: the k-th row takes the k-th choice of
    every group; all groups of a line have the same number of choices. Braces
    without a comma are text; a comma inside a choice is written \\,."""
    choices = lambda g: [c.replace("\\,", ",") for c in re.split(r"(?<!\\),", g)]
    group = re.compile(r"\{([^{}]*(?<!\\),[^{}]*)\}")  # a brace pair with a comma in it
    groups = [group.findall(f) for f in fields]
    counts = {len(choices(g)) for gs in groups for g in gs}
    if not counts:
        return [fields]
    if len(counts) > 1:
        raise RegistryError(f"{where}: brace groups of different lengths")
    n = counts.pop()
    rows = []
    for k in range(n):
        rows.append([group.sub(lambda m: choices(m.group(1))[k], f) for f in fields])
    return rows


def read_registry(path=REGISTRY):
    rows, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            where = f"{os.path.relpath(path, ROOT)}:{n}"
            fields = [x.strip() for x in line.split(" | ")]
            if len(fields) != 7:
                raise RegistryError(f"{where}: {len(fields)} fields, not 7")
            for expanded in expand(fields, where):
                row = Row(expanded, where)
                if row.id in seen:
                    raise RegistryError(f"{where}: id '{row.id}' used twice")
                seen.add(row.id)
                rows.append(row)
    return rows


def check_names(rows):
    """The rows' benchmarks that their program, where it is built, does not
    list."""
    listed, missing = {}, []
    for row in rows:
        for ref in (row.ours, row.peer):
            if ref.constant is not None or ref.source in TOOLS:
                continue
            exe = os.path.join(PROGRAMS, ref.source)
            if ref.source not in listed:
                listed[ref.source] = (set(subprocess.run([exe, "--benchmark_list_tests=true"], capture_output=True,
                                                         text=True).stdout.split("\n"))
                                      if os.path.exists(exe) else None)
            names = listed[ref.source]
            if names is None:
                continue  # not built here: only the rows' form is checked
            if ref.name not in names:
                missing.append(f"{row.id}: {ref.source} has no benchmark '{ref.name}'")
    return missing


# ---- running --------------------------------------------------------------

def load1():
    return round(os.getloadavg()[0], 2)


def run_logged(cmd, out_json, env):
    """Runs one measurement, recording the date and the load around it."""
    start, t0 = load1(), time.time()
    print("==", " ".join(cmd), flush=True)
    r = subprocess.run(cmd, cwd=ROOT, env=env)
    meta = {"date": datetime.date.today().isoformat(), "load": [start, load1()],
            "seconds": round(time.time() - t0, 1), "returncode": r.returncode}
    if r.returncode:
        # A tool by its script and measure (its output path last), a program by its name.
        what = " ".join(cmd[1:-1]) if cmd[0] == sys.executable else os.path.relpath(cmd[0], ROOT)
        FAILED.append(f"{what} exited with {r.returncode}")
    return meta


FAILED = []  # the measurements that failed in this run, reported at its end


def bench_env():
    env = dict(os.environ)
    env.pop("GLIBC_TUNABLES", None)
    return env


COMMON = ["--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2",
          "--benchmark_out_format=json"]


def run_program(name, repetitions):
    exe = os.path.join(PROGRAMS, name)
    out = os.path.join(RESULTS, name + ".json")
    meta = run_logged([exe, "--benchmark_out=" + out, f"--benchmark_repetitions={repetitions}"] + COMMON,
                      out, bench_env())
    write_json(os.path.join(RESULTS, name + ".run.json"), meta)


def regex_quote(name):
    """The name as a regular expression matching itself (spaces and commas
    stay as they are: benchmark names like `BM_Peer<Btree, k5>` have them)."""
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", name)


def run_own_process(name, repetitions, rows):
    """Each side of an own-process row alone, so that neither runs on the heap
    the other (or any benchmark before it) left."""
    exe = os.path.join(PROGRAMS, name)
    names = sorted({ref.name for row in rows if row.own_process
                    for ref in (row.ours, row.peer) if ref.constant is None and ref.source == name})
    own = os.path.join(RESULTS, name + ".own.json")
    if os.path.exists(own):
        os.remove(own)
    merged, loads, dates = [], [], []
    for k, bench in enumerate(names):
        part = os.path.join(RESULTS, f"{name}.own.{k}.json")
        m = run_logged([exe, "--benchmark_out=" + part, "--benchmark_filter=^" + regex_quote(bench) + "$",
                        f"--benchmark_repetitions={repetitions}"] + COMMON, part, bench_env())
        loads += m["load"]
        dates.append(m["date"])
        if os.path.exists(part):
            merged += read_json(part).get("benchmarks", [])
            os.remove(part)
    if names:
        write_json(own, {"benchmarks": merged})
        write_json(os.path.join(RESULTS, name + ".own.run.json"),
                   {"date": max(dates), "load": [loads[0], loads[-1]]})


def run_tool(name):
    out = os.path.join(RESULTS, name + ".json")
    if os.path.exists(out):
        os.remove(out)
    meta = run_logged([sys.executable] + TOOLS[name] + [out], out, bench_env())
    write_json(os.path.join(RESULTS, name + ".run.json"), meta)


def run_sources(sources, repetitions):
    """The programs first, then the own-process runs, then the tools; the
    registry is read again before the own-process runs."""
    os.makedirs(RESULTS, exist_ok=True)
    programs = [s for s in sources if s not in TOOLS and os.path.exists(os.path.join(PROGRAMS, s))]
    for s in sources:
        if s not in TOOLS and s not in programs:
            print(f"== {s}: no such program or tool; its rows stay not measured", flush=True)
    for s in programs:
        run_program(s, repetitions)
    rows = read_registry()
    for s in programs:
        run_own_process(s, repetitions, rows)
    for s in sources:
        if s in TOOLS:
            run_tool(s)


def all_sources(rows):
    programs = sorted(p for p in os.listdir(PROGRAMS) if p.startswith("bench_")) if os.path.isdir(PROGRAMS) else []
    named = sorted({s for row in rows for s in row.sources()} | set(TOOLS))
    return programs + [s for s in named if s not in programs]


# ---- results --------------------------------------------------------------

def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


class Results:
    """The iterations of every benchmark of every source, by run name."""

    def __init__(self):
        self.cache = {}

    def runs(self, source, own):
        key = (source, own)
        if key not in self.cache:
            path = os.path.join(RESULTS, source + (".own" if own else "") + ".json")
            runs, meta = {}, None
            try:
                data = read_json(path) if os.path.exists(path) else {}
            except ValueError:
                print(f"bench_table: {os.path.relpath(path, ROOT)} is not whole JSON (a run cut short?); "
                      "its rows are not measured", file=sys.stderr)
                data = {}
            if data:
                for b in data.get("benchmarks", []):
                    if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                        continue
                    runs.setdefault(b.get("run_name", b["name"]), []).append(b)
                mpath = path[:-len(".json")] + ".run.json"
                meta = read_json(mpath) if os.path.exists(mpath) else None
            self.cache[key] = (runs, meta)
        return self.cache[key]

    def value(self, ref, own):
        """(value, meta): the median over the repetitions, or the first one;
        times in ns, other fields as the benchmark gives them."""
        runs, meta = self.runs(ref.source, own)
        entries = runs.get(ref.name)
        if not entries:
            return None, meta
        entries = sorted(entries, key=lambda b: b.get("repetition_index", 0))
        picked = entries[:1] if ref.first else entries
        vals = []
        for b in picked:
            if ref.field in TIME_FIELDS:
                vals.append(b[TIME_FIELDS[ref.field]] * UNIT_NS[b.get("time_unit", "ns")])
            elif ref.field in b:
                vals.append(float(b[ref.field]))
        return (statistics.median(vals) if vals else None), meta


# ---- figures --------------------------------------------------------------

def sig(x, digits=3):
    if x == 0 or not math.isfinite(x):
        return str(x)
    p = digits - 1 - int(math.floor(math.log10(abs(x))))
    s = f"{round(x, p):.{max(p, 0)}f}"
    return s


def figure(value, field):
    if value is None:
        return None
    if field in TIME_FIELDS:
        for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
            if value >= scale:
                return f"{sig(value / scale)} {unit}"
        return f"{sig(value)} ns"
    if field == "max_rss":
        return f"{sig(value / 2**20)} MiB"
    return f"{sig(value)} {field}"


def limit_text(row):
    field, v = row.ours.field, row.peer.constant
    if field in TIME_FIELDS:
        return figure(v * 1e9, field)  # limits on times are written in seconds
    if field == "max_rss":
        return f"{sig(v / 1e9)} GB"
    return f"{sig(v)} {field}"


def target_text(row):
    if row.kind == "context":
        return "context"
    b = f"{row.bound:g}"
    return {"ratio": f"≤ {b}", "growth": f"≤ {b} (growth)", "share": f"≥ {b} of the peer's throughput",
            "limit": f"≤ {b} of the limit"}[row.kind]


def load_text(metas):
    loads = [x for m in metas if m for x in m.get("load", [])]
    if not loads:
        return ""
    lo, hi = min(loads), max(loads)
    return f"{lo:.1f}" if abs(hi - lo) < 0.05 else f"{lo:.1f}–{hi:.1f}"


def compute(row, results):
    """The row's measured figures, or None where a side has no result."""
    own = row.own_process
    v1, m1 = results.value(row.ours, own)
    if row.peer.constant is not None:
        v2, m2 = row.peer.constant * (1e9 if row.ours.field in TIME_FIELDS else 1), None
    else:
        v2, m2 = results.value(row.peer, own)
    if v1 is None or v2 is None or v1 <= 0 or v2 <= 0:
        return None
    ratio = v2 / v1 if row.kind == "share" else v1 / v2
    dates = [m["date"] for m in (m1, m2) if m and "date" in m]
    return {"ratio": ratio, "ours": figure(v1, row.ours.field),
            "peer": None if row.peer.constant is not None else figure(v2, row.peer.field),
            "date": max(dates) if dates else "", "load": load_text([m1, m2])}


def met(row, ratio):
    if row.kind == "context" or ratio is None:
        return None
    return ratio <= row.bound if row.op == "<=" else ratio >= row.bound


# ---- the page -------------------------------------------------------------

OPENING = """\
# Benchmark ratios

One row per benchmark that has a ratio: strata's figure beside the peer an
expert would pick, measured in one run by the programs in `bench/` and the
compile-cost and start-up tools. The page and its plot are written by
`tools/bench_table.py` from the rows of `bench/ratios.txt` (what is measured,
the two benchmarks, the target) and the results that `make bench` leaves in
`build/bench/results/`; do not edit them by hand. `make bench` builds the
benchmarks (Release, g++), runs every program with `--benchmark_out` and
then writes this page; `make bench ONLY=bench_split` re-measures one
program and updates only its rows. The dated measurements that came before
this table are in [benchmarks-history.md](benchmarks-history.md).

How to read a row. The ratio is strata's time over the peer's, the median of
interleaved repetitions in one process, CPU time unless the row says
otherwise (below 1 is faster). A *share* row gives the peer's time over
strata's, strata's throughput as a share of the peer's (above 1 is faster).
A *growth* row divides strata's time at the larger size by its time at the
smaller one: the target says how it may grow (10 times the input in 15
times the time is linear). A *limit* row divides a figure by a fixed bound.
*Context* rows have no target. Rows marked "own process" ran each side in a
process of its own, since their time depends on the heap the run before
left. Date and load are those of the run: the load is the 1-minute load
average at the start and end of the program that measured the row (the
machine is shared; compare ratios within one run, not absolute times across
runs). A row whose benchmark had no result in the run says "not measured".

![Each row's ratio against its target, log scale](benchmarks.svg)
"""


def summary(cells):
    counts = {"met": 0, "not met": 0, "context": 0, "not measured": 0}
    for c in cells:
        counts[c["status"]] += 1
    return (f"{len(cells)} rows: {counts['met']} met, {counts['not met']} not met, "
            f"{counts['context']} context, {counts['not measured']} not measured.")


def machine():
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next((line.split(":", 1)[1].strip() for line in f if line.startswith("model name")), "")
        with open("/proc/meminfo") as f:
            mem = int(f.readline().split()[1]) / 2**20
        return f"{os.cpu_count()} cores ({cpu}), {mem:.0f} GiB"
    except OSError:
        return f"{os.cpu_count()} cores"


def md_cell(text):
    return text.replace("|", "\\|")


def render(rows, cells, old_machine=None, keep_machine=False):
    out = [OPENING]
    out.append(f"{summary(cells)} Machine of the latest run: "
               f"{old_machine if keep_machine and old_machine else machine()}.\n")
    out.append("| row | benchmark | peer | ratio | target | met | date | load |")
    out.append("| --- | --- | --- | --- | --- | --- | --- | --- |")
    for row, c in zip(rows, cells):
        side = f"`{row.ours.source}` `{row.ours.name}`"
        if row.ours.field != "cpu":
            side += f" ({row.ours.field}{', first run' if row.ours.first else ''})"
        elif row.ours.first:
            side += " (first run)"
        bench = f"{row.what} ({side})" + (f": {c['ours']}" if c.get("ours") else "")
        if row.peer.constant is not None:
            peer = f"{row.peer_name}: {limit_text(row)}"
        else:
            peer = f"{row.peer_name} (`{row.peer.name}`)" + (f": {c['peer']}" if c.get("peer") else "")
        if row.own_process:
            peer += "; each side in its own process"
        ratio = sig(c["ratio"]) if c["ratio"] is not None else "not measured"
        status = {"met": "met", "not met": "**not met**", "context": "", "not measured": "–"}[c["status"]]
        out.append("| " + " | ".join(md_cell(x) for x in (
            f"`{row.id}`", bench, peer, ratio, target_text(row), status, c.get("date", ""),
            c.get("load", ""))) + " |")
    return "\n".join(out) + "\n"


ROW_RE = re.compile(r"^\| `([A-Za-z0-9_.-]+)` \| (.*) \|$")


def read_table(path=TABLE):
    """What the current page says of each row, for the rows --only keeps."""
    kept, machine_text = {}, None
    if not os.path.exists(path):
        return kept, machine_text
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        m = re.search(r"Machine of the latest run: (.*)\.$", line.strip())
        if m:
            machine_text = m.group(1)
        m = ROW_RE.match(line.strip())
        if not m:
            continue
        cells = [x.replace("\\|", "|") for x in re.split(r"(?<!\\) \| ", m.group(2))]
        if len(cells) != 7:
            continue
        bench, peer, ratio, target, status, date, load = cells
        try:
            r = float(ratio)
        except ValueError:
            continue
        fig = lambda s: (re.search(r"\): ([^():]*?)(; each side in its own process)?$", s) or [None, None])[1]
        kept[m.group(1)] = {"ratio": r, "ours": fig(bench), "peer": fig(peer), "date": date, "load": load,
                            "target": target, "met": {"met": True, "**not met**": False}.get(status)}
    return kept, machine_text


def cell(row, results, kept, only):
    """The row's figures: measured in this run, or, for a row of a source
    --only leaves alone, what the page said."""
    if only and not (row.sources() & only):
        c = dict(kept.get(row.id, {"ratio": None}))
    else:
        c = compute(row, results) or {"ratio": None}
    ok = met(row, c["ratio"])
    if c.get("target") == target_text(row) and c.get("met") is not None:
        ok = c["met"]  # the page's ratio is rounded: its verdict stands while the target does
    c["status"] = ("not measured" if c["ratio"] is None else "context" if row.kind == "context"
                   else "met" if ok else "not met")
    return c


# ---- the plot -------------------------------------------------------------

def svg(rows, cells):
    """A dot per row at its ratio (strata's time over the peer's: for share
    rows the inverse, so that left is faster everywhere), a bar at its target,
    on a log scale; green met, red not met, grey context."""
    lo, hi = 1e-3, 1e3
    left, width, top, step = 250, 560, 52, 13
    plotted = [(row, c) for row, c in zip(rows, cells)]
    height = top + step * len(plotted) + 40

    def x(v):
        v = min(max(v, lo), hi)
        return left + width * (math.log10(v) - math.log10(lo)) / (math.log10(hi) - math.log10(lo))

    def esc(s):
        return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{left + width + 90}" height="{height}" '
           f'font-family="sans-serif" font-size="10">',
           '<rect width="100%" height="100%" fill="white"/>',
           f'<text x="{left}" y="14" font-size="12">strata over its peer (log scale; left is faster). '
           'Dot: the ratio; bar: the target.</text>',
           f'<text x="{left}" y="{top - 22}" fill="#555">green met, red not met, grey context; growth rows: the larger '
           'size over the smaller; share rows at their time ratio.</text>']
    for i in range(1, len(plotted), 2):
        out.append(f'<rect x="0" y="{top + step * i}" width="{left + width + 90}" height="{step}" fill="#f4f4f4"/>')
    for k in range(-3, 4):
        gx = x(10.0 ** k)
        out.append(f'<line x1="{gx:.1f}" y1="{top - 8}" x2="{gx:.1f}" y2="{height - 30}" '
                   f'stroke="{"#888" if k == 0 else "#ddd"}" stroke-width="1"/>')
        out.append(f'<text x="{gx:.1f}" y="{top - 12}" text-anchor="middle">{10.0 ** k:g}</text>')
        out.append(f'<text x="{gx:.1f}" y="{height - 18}" text-anchor="middle">{10.0 ** k:g}</text>')
    for i, (row, c) in enumerate(plotted):
        y = top + step * i + step / 2
        if i and row.id.split(".")[0] != plotted[i - 1][0].id.split(".")[0]:
            out.append(f'<line x1="0" y1="{top + step * i}" x2="{left + width + 90}" y2="{top + step * i}" '
                       'stroke="#bbb" stroke-width="1"/>')
        out.append(f'<text x="{left - 6}" y="{y + 3.5:.1f}" text-anchor="end">{esc(row.id)}</text>')
        inv = row.kind == "share"
        if row.bound is not None:
            t = 1 / row.bound if inv else row.bound
            tx = x(t)
            out.append(f'<line x1="{tx:.1f}" y1="{y - 5:.1f}" x2="{tx:.1f}" y2="{y + 5:.1f}" '
                       'stroke="#222" stroke-width="2"/>')
        if c["ratio"] is None:
            out.append(f'<text x="{left + 4}" y="{y + 3.5:.1f}" fill="#999">not measured</text>')
            continue
        r = float(sig(c["ratio"]))  # as the table prints it, so that a kept row plots where it did
        v = 1 / r if inv else r
        colour = {"met": "#2a2", "not met": "#d22", "context": "#999"}[c["status"]]
        shape = "" if lo <= v <= hi else (" (off the scale)")
        out.append(f'<circle cx="{x(v):.1f}" cy="{y:.1f}" r="4" fill="{colour}">'
                   f'<title>{esc(row.id)}: {sig(c["ratio"])}{shape}</title></circle>')
        label = sig(c["ratio"]) + (" share" if inv else "")
        out.append(f'<text x="{left + width + 6}" y="{y + 3.5:.1f}" fill="{colour}">{label}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


# ---- main -----------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--run", action="store_true", help="measure before writing")
    ap.add_argument("--only", action="append", default=[], metavar="SOURCE",
                    help="measure (with --run) and update only this source's rows; repeatable")
    ap.add_argument("--repetitions", type=int, default=3, help="repetitions of each benchmark (default 3)")
    ap.add_argument("--check", action="store_true", help="read the registry and stop")
    ap.add_argument("--names", action="store_true",
                    help="with --check: also ask each built program whether it has the rows' benchmarks")
    args = ap.parse_args(argv)

    try:
        rows = read_registry()
        if args.check:
            unknown = check_names(rows) if args.names else []
            for u in unknown:
                print(u)
            print(f"{len(rows)} rows in {os.path.relpath(REGISTRY, ROOT)}"
                  + (f"; {len(unknown)} names not found" if unknown else ""))
            sys.exit(1 if unknown else 0)
        if args.run:
            for u in check_names(rows):
                print(f"bench_table: {u}; the row will not be measured", flush=True)
            t0 = time.time()
            run_sources(sorted(args.only) if args.only else all_sources(rows), args.repetitions)
            print(f"== measured in {(time.time() - t0) / 60:.1f} min", flush=True)
            rows = read_registry()
    except RegistryError as e:
        sys.exit(f"bench_table: {e}")
    only = set(args.only)
    results = Results()
    kept, old_machine = read_table() if only else ({}, None)
    cells = [cell(row, results, kept, only) for row in rows]
    with open(TABLE, "w", encoding="utf-8") as f:
        f.write(render(rows, cells, old_machine, keep_machine=bool(only)))
    with open(PLOT, "w", encoding="utf-8") as f:
        f.write(svg(rows, cells))
    print(f"wrote {os.path.relpath(TABLE, ROOT)} and {os.path.relpath(PLOT, ROOT)}: {summary(cells)}")
    if FAILED:
        sys.exit("bench_table: " + "; ".join(FAILED))


if __name__ == "__main__":
    main()
