#!/usr/bin/env python3
"""How the compile cost of a described sum grows with its alternatives: for
each size, a file declaring one sum (tools/gen_wide_types.py's shape) that
encodes, decodes and hashes it is compiled as the tests are (-O1 -g1, the
sanitizers), and its time and peak memory printed. Run from the
repository root:

    python3 tools/compile_cost/wide_growth.py [sizes...]    # default 64 128 256 512 1024
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import gen_wide_types  # noqa: E402

USE = """#include "strata/Data/Binary.hpp"
#include "strata/Data/Hashable.hpp"
#include "strata/Data/Hashable/Generic.hpp"
#include "WideSum%(n)d.hpp"
namespace strata::hashable {
template <> struct Hashable<strata_test::Wide%(n)d>
    : HashableDefaults<Hashable<strata_test::Wide%(n)d>, strata_test::Wide%(n)d> {};
}
strata::Int use(const strata_test::Wide%(n)d& x) {
  auto b = strata::binary::encode(x);
  auto r = strata::binary::decodeOrFail<strata_test::Wide%(n)d>(b);
  return strata::hashable::hashWithSalt(1, x) + (r.isRight() ? 1 : 0);
}
"""


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [64, 128, 256, 512, 1024]
    cxx = os.environ.get("CXX", "g++")
    with tempfile.TemporaryDirectory() as d:
        for n in sizes:
            with open(os.path.join(d, f"WideSum{n}.hpp"), "w") as f:
                f.write(gen_wide_types.sum_header(n))
            src = os.path.join(d, f"use{n}.cpp")
            with open(src, "w") as f:
                f.write(USE % {"n": n})
            # libstdc++'s variant nests one union per alternative, past the
            # default template depth between 300 and 512 alternatives.
            cmd = ["/usr/bin/time", "-f", "%e %U %M", cxx, "-std=c++20", "-O1", "-g1", "-ftemplate-depth=2100",
                   "-fsanitize=address,undefined", "-w", "-I" + d, "-Iplatform/include",
                   "-Iplatform/test/support", "-Ibinary/src", "-Ihashable", "-Iarray/.",
                   "-c", src, "-o", os.path.join(d, f"use{n}.o")]
            r = subprocess.run(cmd, capture_output=True, text=True)
            wall, user, rss = r.stderr.strip().splitlines()[-1].split()
            print(f"{n} alternatives: {float(wall):.1f} s wall, {float(user):.1f} s user, "
                  f"{int(rss) // 1024} MiB max RSS" + ("" if r.returncode == 0 else " (failed)"), flush=True)


if __name__ == "__main__":
    main()
