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
    tools/tiers.py --cross F NS    check as if file F also named the private namespace NS
                                   (the crossing check's own test: an undeclared NS must fail it)

Private names have an owner: a library's private names live in
strata::<library>::detail (nested by area), and a file names no other
library's private namespace unless a "x" line of tools/tiers.txt allows that
crossing. The owner of a file is the library whose root holds it (its
top-level folder; platform/hashmap/ is the library hashmap); a file in bench/,
fuzz/, examples/ or tests/ has none, so every private name it reaches is a
crossing. The same check keeps the spelling: a library's sources and headers
declare a private namespace only as strata::<its library>::detail[::area].
A library's private headers (included only by its own sources) lie in the
folder private/ beside strata/ in its root, are included as "private/...",
are not installed, and no strata/ header and no other library includes one.

The tiers and how to place a new header: docs/decisions/tiers.md, "Placing a
new header".
"""

import fnmatch
import os
import re
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tiers.txt")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](strata/[^">]+)[">]')
PRIVATE_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](private/[^">]+)[">]')
# A library's private headers: a folder beside strata/ in its root, not installed.
PRIVATE_DIR = "private"
SKIP = ("build", ".git")
# Folders of code that belongs to no library.
OWNERLESS = ("bench", "fuzz", "examples", "tests")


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


def read_table(limits=None, crossings=None):
    """The placing rules (tier, glob, line); reach limits ('!' glob header) go to limits,
    allowed crossings ('x' glob namespace) to crossings."""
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
            if first == "x":
                if crossings is not None:
                    crossings.append((glob, rest[0], n))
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


CODE_SUFFIXES = (".hpp", ".cpp", ".h", ".c", ".inc")
LITERALS = re.compile(r"""//[^\n]*|/\*.*?\*/|R"([^()\\ ]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])+'""", re.S)
PRIVATE = re.compile(r'\b(?:strata\s*::\s*)?([a-z][a-z0-9]*)\s*::\s*detail\b((?:\s*::\s*[a-z][a-z0-9]*)*)')
OPENING = re.compile(r'\bnamespace\s+([A-Za-z_][\w:\s]*?)\s*\{')


def code_of(path):
    """The file's text without comments, strings and character literals (digit separators kept)."""
    with open(path, errors="replace") as f:
        text = f.read()
    def blank(m):
        t = m.group(0)
        if t.startswith("'") and len(t) > 1 and t[1].isdigit() and len(t) > 3:
            return t
        return re.sub(r"[^\n]", " ", t)
    return LITERALS.sub(blank, text)


def owner_of(path):
    """The library whose root holds the file, or None for bench, fuzz, examples and tests."""
    parts = path.split("/")
    if parts[0] in OWNERLESS or len(parts) < 2:
        return None
    if parts[0] == "platform" and parts[1] == "hashmap":
        return "hashmap"
    return parts[0]


def libraries():
    """The library names: the platform, hashmap and every top-level folder with a CMakeLists."""
    names = {"platform", "hashmap"}
    for d in os.listdir("."):
        if d not in SKIP and d not in OWNERLESS and os.path.isfile(os.path.join(d, "CMakeLists.txt")) and d != "platform":
            names.add(d)
    return names


def code_files():
    out = []
    for top, dirs, names in os.walk("."):
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not d.startswith("build"))
        for f in names:
            if f.endswith(CODE_SUFFIXES):
                out.append(os.path.normpath(os.path.join(top, f)))
    return sorted(out)


def openings(code):
    """The full path of every namespace the code opens, with its offset."""
    out, stack = [], []
    for m in re.finditer(r'\bnamespace\s+([A-Za-z_][\w]*(?:\s*::\s*[A-Za-z_]\w*)*)?\s*(\{|=)|[{}]', code):
        t = m.group(0)
        if t == "{":
            stack.append(())
        elif t == "}":
            if stack:
                stack.pop()
        elif m.group(2) == "{":
            names = tuple(re.split(r"\s*::\s*", m.group(1))) if m.group(1) else ("",)
            full = tuple(n for fr in stack for n in fr) + names
            out.append((full, m.start()))
            stack.append(names)
    return out


def private_headers():
    """Include path -> (file, owner) of every header in a root's private/ folder."""
    found = {}
    for r in include_roots():
        for top, _, files in os.walk(os.path.join(r, PRIVATE_DIR)):
            for f in files:
                if f.endswith((".hpp", ".h")):
                    path = os.path.normpath(os.path.join(top, f))
                    found[os.path.relpath(path, r)] = (path, owner_of(path))
    return found


def private_header_check():
    """A private header is included by no strata/ header and by no other library's file."""
    ph = private_headers()
    bad = 0
    for path in code_files():
        with open(path, errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = PRIVATE_INCLUDE.match(line)
                if not m:
                    continue
                inc = m.group(1)
                if inc not in ph:
                    continue
                target, own = ph[inc]
                if path.endswith((".hpp", ".h")) and "/strata/" in f"/{path}":
                    print(f"{path}:{n}: a public header includes the private {target}")
                    bad += 1
                elif owner_of(path) != own:
                    print(f"{path}:{n}: includes {target}, private to {own}")
                    bad += 1
    return bad


def private_check(extra=()):
    """Crossings into another owner's private namespace, and private namespaces spelled off the rule."""
    libs = libraries()
    allowed = []
    read_table(crossings=allowed)
    bad = private_header_check()
    used = set()
    seen = 0
    for path in code_files():
        own = owner_of(path)
        code = code_of(path)
        names = [(m.group(1), re.sub(r"\s+", "", m.group(2)), code.count("\n", 0, m.start()) + 1)
                 for m in PRIVATE.finditer(code)]
        names += [(ns.split("::")[1], "::" + "::".join(ns.split("::")[3:]) if ns.count("::") > 2 else "", 0)
                  for f, ns in extra if f == path]
        for lib, area, line in names:
            if lib not in libs or lib == own:
                continue
            seen += 1
            ns = f"strata::{lib}::detail{area}"
            rule = next((r for r in allowed if glob_match(path, r[0]) and (ns + "::").startswith(r[1] + "::")), None)
            if rule is None:
                print(f"{path}:{line}: names {ns}, private to {lib}; no x line of tools/tiers.txt allows it")
                bad += 1
            else:
                used.add(rule[2])
        if own is None or "/test/" in f"/{path}":
            continue
        for full, at in openings(code):
            priv = [i for i, n in enumerate(full) if re.search(r"detail|_internal|internal_", n)]
            if not priv:
                continue
            i = priv[0]
            ns = "::".join(full[:i + 1])
            if any(glob_match(path, g) and ns == a for g, a, _ in allowed):
                continue
            if full[:1] != ("strata",) or i != 2 or full[i] != "detail" or full[1] != own:
                line = code.count("\n", 0, at) + 1
                print(f"{path}:{line}: opens {'::'.join(full)}: private names of {own} go in strata::{own}::detail")
                bad += 1
    for glob, ns, n in allowed:
        if n not in used:
            print(f"tools/tiers.txt:{n}: x {glob} {ns} allows a crossing no file makes")
            bad += 1
    return bad, seen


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
    if len(argv) > 3 and argv[1] == "--cross":
        bad, _ = private_check([(argv[2], argv[3])])
        return 1 if bad else 0
    rc = check()
    bad, seen = private_check()
    if bad:
        print(f"{bad} private-name problem(s); the rule: tools/tiers.txt, the x lines")
        return 1
    print(f"private names: every one in its owner's strata::<library>::detail; {seen} declared crossings")
    return rc


if __name__ == "__main__":
    sys.exit(main(sys.argv))
