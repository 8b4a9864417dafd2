#!/usr/bin/env bash
# What a header and a small program cost a user's compiler, beside the peer
# that does the same job, measured in one run with the two sides interleaved
# (absolute times drift with the machine's load; the ratios of one run are
# what count). Run from the repository root:
#
#   tools/compile_cost/headers.sh [rounds] [core] [out.json]   # default 9 rounds, core 2
#
# Headers: a unit that includes one header, g++ -O0 -fsyntax-only. Programs
# (tools/compile_cost/programs/*_strata.cpp beside *_peer*.cpp): the whole
# file compiled to an object, g++ -O0 -c, as a user's debug build does. Each
# round compiles every unit once, in an order shuffled per round, pinned to
# one core; the table gives the median and best wall time and the median peak
# memory of each unit and, per pair, the ratio of the medians. CXX overrides
# the compiler. The peers' headers are Debian's (abseil, fmt, libuuid,
# RapidJSON, nlohmann-json), installed here when missing: make test never
# needs them. With out.json the rounds are also written there in Google
# Benchmark's JSON form (one entry per unit and round: wall time, user and
# system time, peak memory as max_rss), which tools/bench_table.py reads.
set -euo pipefail
rounds=${1:-9}
core=${2:-2}
out=${3:-}
CXX=${CXX:-g++}
root=$(pwd)
tools/install-deps.sh libabsl-dev libfmt-dev uuid-dev rapidjson-dev nlohmann-json3-dev

# Every deliverable's include root: the folders holding a strata/ tree.
includes=()
while read -r d; do includes+=("-I$root/$d"); done < <(
  find . -path ./build -prune -o -type d -name strata -print |
    grep -v -e '/test' -e '/bench' -e '/fuzz' -e '/examples' | sed 's|^\./||; s|/strata$||' | sort)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|kind|source: a header unit is written here, a program is a file.
units=()
header() {  # header <name> <include>
  printf '#include "%s"\n' "$2" > "$work/$1.cpp"
  units+=("$1|header|$work/$1.cpp")
}
program() {  # program <name> <file>
  units+=("$1|program|$root/$2")
}
header gregorian strata/Data/Time/Calendar/Gregorian.hpp
header peer_civil_time absl/time/civil_time.h
header split strata/Data/List/Split.hpp
header peer_str_split absl/strings/str_split.h
header format strata/Data/Time/Format.hpp
header peer_fmt_chrono fmt/chrono.h
for p in timestamps uuids split json; do
  program "prog_$p" "tools/compile_cost/programs/${p}_strata.cpp"
  for q in tools/compile_cost/programs/"${p}"_peer*.cpp; do
    program "prog_$(basename "$q" .cpp)" "$q"
  done
done
pairs="gregorian:peer_civil_time split:peer_str_split format:peer_fmt_chrono
prog_timestamps:prog_timestamps_peer prog_uuids:prog_uuids_peer prog_split:prog_split_peer
prog_json:prog_json_peer_rapidjson prog_json:prog_json_peer_nlohmann"

echo "load before: $(uptime)"
results=$work/results.txt
: > "$results"
for ((r = 1; r <= rounds; r++)); do
  for u in $(printf '%s\n' "${units[@]}" | shuf); do
    IFS='|' read -r name kind src <<< "$u"
    if [ "$kind" = header ]; then
      flags=(-std=c++20 -O0 -fsyntax-only)
    else
      flags=(-std=c++20 -O0 -c -o "$work/$name.o")
    fi
    t0=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$work/rss" taskset -c "$core" "$CXX" "${flags[@]}" "${includes[@]}" "$src"
    t1=$(date +%s%N)
    echo "$name $(((t1 - t0) / 1000000)) $(tail -1 "$work/rss")" >> "$results"
  done
done
echo "load after:  $(uptime)"

python3 - "$results" "$rounds" "$CXX" "$pairs" "$out" <<'EOF'
import json, statistics, sys
path, rounds, cxx, out = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[5]
pairs = [p.split(":") for p in sys.argv[4].split()]
ms, kb, runs = {}, {}, []
for line in open(path):
    n, t, m, u, s = line.split()
    ms.setdefault(n, []).append(int(t))
    kb.setdefault(n, []).append(int(m))
    runs.append({"name": n, "run_name": n, "run_type": "iteration", "repetition_index": len(ms[n]) - 1,
                 "iterations": 1, "real_time": int(t), "cpu_time": 1000 * (float(u) + float(s)),
                 "time_unit": "ms", "max_rss": 1024 * int(m)})
if out:
    with open(out, "w") as f:
        json.dump({"context": {"compiler": cxx, "rounds": int(rounds)}, "benchmarks": runs}, f, indent=1)
med = {n: statistics.median(v) for n, v in ms.items()}
print(f"{cxx}, {rounds} rounds; median and best wall time, median peak memory")
for n in ms:
    print(f"  {n:32s} {med[n] / 1000:6.2f} s  best {min(ms[n]) / 1000:6.2f} s  {statistics.median(kb[n]) / 1024:6.0f} MiB")
print("ratios of the medians")
for a, b in pairs:
    print(f"  {a:20s} / {b:28s} {med[a] / med[b]:5.2f}x")
EOF
