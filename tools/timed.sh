#!/usr/bin/env bash
# Runs a command and appends one line to a log: the label, the wall time and
# the CPU time (user + system) of the command and of every process it waited
# for (compilers under ninja, tests under ctest). Exits with the command's
# status. `tools/timed.sh --print <log>` prints the log.
#
#   tools/timed.sh build/test/timing.log build ninja -C build/test
#   tools/timed.sh --print build/test/timing.log
set -uo pipefail

if [ "${1:-}" = "--print" ]; then
  [ -f "$2" ] && cat "$2"
  exit 0
fi

log=$1 label=$2
shift 2
start=$EPOCHREALTIME
"$@"
rc=$?
end=$EPOCHREALTIME

# The second line of `times` is the CPU time of the finished children; it is
# run in this shell (no subshell) so that they are counted.
tmp=$(mktemp)
times > "$tmp"
children=$(sed -n 2p "$tmp")
rm -f "$tmp"

secs() {  # "1m2.345s" -> 62.345
  local m=${1%%m*} s=${1#*m}
  s=${s%s}
  awk -v m="$m" -v s="$s" 'BEGIN { printf "%.3f", m * 60 + s }'
}
user=$(secs "${children% *}")
sys=$(secs "${children#* }")
awk -v l="$label" -v w="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
    -v u="$user" -v s="$sys" -v rc="$rc" 'BEGIN {
  f = "%-6s wall %7.1f s   CPU %8.1f s = %6.1f min (user %.1f s + sys %.1f s)%s\n"
  printf f, l, w, u + s, (u + s) / 60, u, s, rc ? "   FAILED" : ""
}' >> "$log"
exit "$rc"
