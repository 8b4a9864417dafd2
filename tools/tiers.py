#!/usr/bin/env python3
"""The include-direction check: every header of the suite has a tier
(tools/tiers.txt places it), and a header includes only headers of its own
tier or below. Reads the include graph of platform/include/strata and of
every deliverable's strata/ tree; run from the repository root.

    tools/tiers.py                 check; exit 1 on an upward include or an unplaced header
    tools/tiers.py --reach H...    the headers H reaches (H as in an include: strata/...)
    tools/tiers.py --reached-by H  how many headers and sources reach H
    tools/tiers.py --lowest        each header's lowest tier that the tiers of its includes allow
    tools/tiers.py --add H T       check as if header H also included T (the check's own test:
                                   an upward T must fail it)

The tiers and how to place a new header: docs/decisions/tiers.md, "Placing a
new header".
"""

import fnmatch
import os
import re
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tiers.txt")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](strata/[^">]+)[">]')
SKIP = ("build", ".git")


def include_roots():
    """The folders holding a strata/ tree of headers (one per deliverable)."""
    roots = []
    for top, dirs, _ in os.walk("."):
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not top.startswith(("./build", "./.git")))
        parts = top.split(os.sep)
        if any(p in ("test", "bench", "fuzz", "examples", "tests") for p in parts):
            continue
        if "strata" in dirs and not any(p == "strata" for p in parts):
            roots.append(os.path.normpath(top))
    return roots


def headers(roots):
    """Include path -> file path, for every header below each root's strata/."""
    found = {}
    for r in roots:
        for top, _, files in os.walk(os.path.join(r, "strata")):
            for f in files:
                if f.endswith((".hpp", ".h")):
                    path = os.path.normpath(os.path.join(top, f))
                    found.setdefault(os.path.relpath(path, r), path)
    return found


def includes_of(path):
    out = []
    with open(path, errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                out.append((n, m.group(1)))
    return out


def read_table(limits=None):
    """The placing rules (tier, glob, line); reach limits ('!' glob header) go to limits."""
    rules = []
    with open(TABLE) as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            first, glob, *rest = line.split()
            if first == "!":
                if limits is not None:
                    limits.append((glob, rest[0], n))
                continue
            rules.append((int(first), glob, n))
    return rules


def glob_match(path, glob):
    # '**' crosses folders, '*' stays within one.
    rx = re.escape(glob).replace(r"\*\*/", "(?:.*/)?").replace(r"\*\*", ".*").replace(r"\*", "[^/]*")
    return re.fullmatch(rx, path) is not None


def tier_of(path, rules):
    for tier, glob, _ in rules:
        if glob_match(path, glob):
            return tier
    return None


def graph():
    roots = include_roots()
    hs = headers(roots)
    edges = {inc: [(n, t) for n, t in includes_of(p) if t in hs] for inc, p in hs.items()}
    return hs, edges


def reach(edges, start):
    seen, todo = set(), [start]
    while todo:
        for _, t in edges.get(todo.pop(), []):
            if t not in seen:
                seen.add(t)
                todo.append(t)
    return seen


def check(extra=()):
    hs, edges = graph()
    for h, t in extra:
        if h not in hs or t not in hs:
            print(f"--add: {h if h not in hs else t} is no header of the suite")
            return 2
        edges[h] = edges[h] + [(0, t)]
    limits = []
    rules = read_table(limits)
    tiers, bad = {}, 0
    for inc, path in sorted(hs.items()):
        t = tier_of(path, rules)
        if t is None:
            print(f"{path}: no rule of tools/tiers.txt places this header")
            bad += 1
        tiers[inc] = t
    for inc, path in sorted(hs.items()):
        for line, target in edges[inc]:
            a, b = tiers[inc], tiers[target]
            if a is not None and b is not None and b > a:
                print(f"{path}:{line}: a tier-{a} header includes {target}, of tier {b}")
                bad += 1
    for glob, target, n in limits:
        for inc, path in sorted(hs.items()):
            if glob_match(path, glob) and target in reach(edges, inc):
                print(f"{path}: reaches {target}, which tools/tiers.txt:{n} keeps out of it")
                bad += 1
    counts = {}
    for t in tiers.values():
        counts[t] = counts.get(t, 0) + 1
    summary = ", ".join(f"tier {t}: {counts[t]}" for t in sorted(k for k in counts if k is not None))
    if bad:
        print(f"{bad} problem(s); the tiers and how to place a header: docs/decisions/tiers.md")
        return 1
    print(f"{len(hs)} headers, every include downward or level ({summary}); {len(limits)} reach limits kept")
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--reach":
        _, edges = graph()
        for h in argv[2:]:
            r = reach(edges, h)
            print(f"{h} reaches {len(r)} headers")
            for x in sorted(r):
                print(f"  {x}")
        return 0
    if len(argv) > 1 and argv[1] == "--reached-by":
        hs, edges = graph()
        files = []
        for top, dirs, names in os.walk("."):
            dirs[:] = sorted(d for d in dirs if d not in SKIP)
            files += [os.path.join(top, f)[2:] for f in names if f.endswith((".hpp", ".cpp", ".h", ".inc"))]
        memo = {}
        for h in argv[2:]:
            n = 0
            for f in files:
                direct = [t for _, t in includes_of(f) if t in hs]
                if any(t == h or h in memo.setdefault(t, reach(edges, t)) for t in direct):
                    n += 1
            print(f"{h} is reached by {n} of {len(files)} files")
        return 0
    if len(argv) > 1 and argv[1] == "--lowest":
        hs, edges = graph()
        rules = read_table()
        for h in sorted(hs):
            placed = [tier_of(hs[t], rules) or 4 for _, t in edges[h]]
            print(f"{max([1] + placed)} {hs[h]}  (placed {tier_of(hs[h], rules)})")
        return 0
    if len(argv) > 3 and argv[1] == "--add":
        return check([(argv[2], argv[3])])
    return check()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
