#!/usr/bin/env python3
"""What the libraries add to a program's start-up: the wall time of a process
that does nothing, built three ways (g++ -O2) against the Release bench
build's libraries, and written in Google Benchmark's JSON form for
tools/bench_table.py (the registry's startup source). Run from the
repository root:

    tools/startup_cost.py OUT.json [runs]      # default 40 runs of each, interleaved

    empty          int main() {}
    linked_all     the same, linked against every libstrata-*.so (--no-as-needed)
    dlopen_all     opens every libstrata-*.so with dlopen(RTLD_NOW) and exits;
                   its entries count the libraries it could not open (failed),
                   and the tool then exits with 1 after writing its figures
"""

import glob
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "bench")

DLOPEN = r"""
#include <dlfcn.h>
#include <cstdio>
// Opens what it can and exits with the number it could not open.
int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i)
    if (!dlopen(argv[i], RTLD_NOW | RTLD_GLOBAL)) failed += std::fprintf(stderr, "%s\n", dlerror()) > 0;
  return failed;
}
"""


def main():
    out = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    libs = sorted(glob.glob(os.path.join(BUILD, "**", "libstrata-*.so"), recursive=True))
    if not libs:
        sys.exit(f"no libstrata-*.so under {BUILD}: build the benchmarks first")
    dirs = sorted({os.path.dirname(p) for p in libs})
    with tempfile.TemporaryDirectory() as d:
        empty, dl = os.path.join(d, "empty.cpp"), os.path.join(d, "dlopen.cpp")
        open(empty, "w").write("int main() {}\n")
        open(dl, "w").write(DLOPEN)
        exe = {name: os.path.join(d, name) for name in ("empty", "linked_all", "dlopen_all")}
        cxx = ["g++", "-std=c++20", "-O2"]
        subprocess.run(cxx + [empty, "-o", exe["empty"]], check=True)
        subprocess.run(cxx + [empty, "-o", exe["linked_all"], "-Wl,--no-as-needed"] + libs
                       + ["-Wl,-rpath," + ":".join(dirs)], check=True)
        subprocess.run(cxx + [dl, "-o", exe["dlopen_all"], "-ldl"], check=True)
        argv = {"empty": [exe["empty"]], "linked_all": [exe["linked_all"]], "dlopen_all": [exe["dlopen_all"]] + libs}
        times = {name: [] for name in argv}
        failed = 0
        for k in range(runs):
            for name, cmd in argv.items():
                t0 = time.perf_counter()
                r = subprocess.run(cmd, stderr=subprocess.PIPE if k else None)
                times[name].append(time.perf_counter() - t0)
                if name == "dlopen_all":
                    failed = r.returncode
                elif r.returncode:
                    sys.exit(f"{name} failed")
    benchmarks = [{"name": n, "run_name": n, "run_type": "iteration", "repetition_index": k, "iterations": 1,
                   "real_time": 1e6 * t, "cpu_time": 1e6 * t, "time_unit": "us",
                   **({"failed": failed} if n == "dlopen_all" else {})}
                  for n, ts in times.items() for k, t in enumerate(ts)]
    with open(out, "w") as f:
        json.dump({"context": {"libraries": len(libs), "runs": runs}, "benchmarks": benchmarks}, f, indent=1)
    if failed:
        # Every library must load by dlopen: the figures stand, the run fails.
        sys.exit(f"dlopen could not open {failed} of the {len(libs)} libraries (above)")


if __name__ == "__main__":
    main()
