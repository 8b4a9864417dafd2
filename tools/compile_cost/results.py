#!/usr/bin/env python3
"""Runs one of the compile-cost measures and writes its figures in Google
Benchmark's JSON form, for tools/bench_table.py (the registry's compile_*
sources). Run from the repository root:

    tools/compile_cost/results.py headers     OUT.json  # headers.sh: headers and programs beside their peers
    tools/compile_cost/results.py user_types  OUT.json  # measure.sh under g++ and clang++-16
    tools/compile_cost/results.py wide_growth OUT.json  # wide_growth.py at 64 and 512 alternatives
    tools/compile_cost/results.py wide257     OUT.json  # the 257-alternative binary test, as the tests compile it

Each entry is one compile: real_time is its wall time, cpu_time its user
time, max_rss its peak resident memory in bytes. A compile that fails is
left out (its rows read "not measured") and the tool exits with 1.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SANITIZED = ["-std=c++20", "-O1", "-g1", "-fsanitize=address,undefined", "-w"]
INCLUDES = ["-Iplatform/include", "-Iplatform/test/support", "-Ibinary/src", "-Ihashable", "-Iarray/."]


def entry(name, wall_s, user_s, rss_bytes, k=0):
    return {"name": name, "run_name": name, "run_type": "iteration", "repetition_index": k,
            "iterations": 1, "real_time": wall_s, "cpu_time": user_s, "time_unit": "s",
            "max_rss": rss_bytes}


def timed(cmd, env=None):
    """(wall s, user s, max RSS bytes) of one command, or None if it failed."""
    with tempfile.NamedTemporaryFile("r") as t:
        r = subprocess.run(["/usr/bin/time", "-f", "%e %U %M", "-o", t.name] + cmd, env=env)
        wall, user, kb = t.read().split()[-3:]
    if r.returncode != 0:
        print(f"failed: {' '.join(cmd)}", file=sys.stderr)
        return None
    return float(wall), float(user), 1024 * int(kb)


def headers(out):
    # headers.sh writes the JSON itself, one entry per unit and round.
    subprocess.run([os.path.join(HERE, "headers.sh"), "9", "2", out], check=True)
    return None


FAILED = []


def user_types(_):
    runs = []
    for cxx in ("g++", "clang++-16"):
        r = subprocess.run([os.path.join(HERE, "measure.sh")], env=dict(os.environ, CXX=cxx),
                           capture_output=True, text=True)
        m = re.search(r"([0-9.]+) s wall, ([0-9.]+) s user, ([0-9]+) KB max RSS", r.stderr + r.stdout)
        if r.returncode == 0 and m:
            runs.append(entry(cxx, float(m.group(1)), float(m.group(2)), 1024 * int(m.group(3))))
        else:
            print(f"user_types under {cxx} failed:\n{r.stderr}", file=sys.stderr)
            FAILED.append(f"user_types under {cxx}")
    return runs


def wide_growth(_):
    r = subprocess.run([sys.executable, os.path.join(HERE, "wide_growth.py"), "64", "512"],
                       capture_output=True, text=True)
    if r.returncode or "(failed)" in r.stdout:
        print(r.stdout + r.stderr, file=sys.stderr)
        FAILED.append("wide_growth")
    runs = []
    for line in r.stdout.splitlines():
        m = re.match(r"(\d+) alternatives: ([0-9.]+) s wall, ([0-9.]+) s user, (\d+) MiB max RSS$", line)
        if m:
            runs.append(entry(m.group(1), float(m.group(2)), float(m.group(3)), int(m.group(4)) * 2**20))
    return runs


def wide257(_):
    with tempfile.TemporaryDirectory() as d:
        t = timed(["g++"] + SANITIZED + INCLUDES + ["-Ibinary/test", "-c", "binary/test/test_class_wide257.cpp",
                                                     "-o", os.path.join(d, "wide257.o")])
    if not t:
        FAILED.append("wide257")
    return [entry("test_class_wide257", *t)] if t else []


def main():
    what, out = sys.argv[1], sys.argv[2]
    runs = {"headers": headers, "user_types": user_types, "wide_growth": wide_growth, "wide257": wide257}[what](out)
    if runs is not None:
        with open(out, "w") as f:
            json.dump({"context": {"measure": what}, "benchmarks": runs}, f, indent=1)
    if FAILED:
        sys.exit("failed: " + ", ".join(FAILED))


if __name__ == "__main__":
    main()
