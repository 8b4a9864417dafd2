#!/usr/bin/env bash
# Compiles the suite's public headers without building anything, so that a
# header that leans on what another included before it, or a name two
# libraries both claim, fails here rather than in a user's program.
#
#   check_headers.sh together <c++> <list>            every header in one unit
#   check_headers.sh alone <c++> <list> [jobs] [i n]  each header in a unit of
#                                                     its own (slice i of n),
#                                                     under the strict warnings
#   check_headers.sh strict <c++> <list>              a user's strict warnings
#
# strict: every header together with tests/headers/uses.cpp, then each
# program of examples/, the compile-cost programs over the suite and
# tests/consumer, under the warnings a careful user turns on, as errors. The
# headers reach a user by -I, so their warnings are the user's; a template's
# body warns only where it is instantiated, hence the programs and the unit of
# calls beside the headers. A warning that depends on what came before (a
# name declared by an earlier header) shows only in some orders: `alone`
# puts every header first.
#
# <list> is written by the configure step (strata_header_checks): its first
# line holds the include options, each further line one header path.
set -uo pipefail
mode=$1 cxx=$2 list=$3
jobs=${4:-1} slice=${5:-0} slices=${6:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
flags=(-std=c++20 -fsyntax-only -Wall -Wextra)
"$cxx" --version 2>/dev/null | grep -q clang && flags+=(-fbracket-depth=1024)
strict=(-Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
read -r -a includes < <(head -n 1 "$list")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $mode in
  together)
    tail -n +2 "$list" | sed 's/.*/#include "&"/' > "$work/all.cpp"
    "$cxx" "${flags[@]}" "${includes[@]}" "$work/all.cpp" || exit 1
    echo "$(($(wc -l < "$list") - 1)) headers compile together under $cxx"
    ;;
  strict)
    tail -n +2 "$list" | sed 's/.*/#include "&"/' > "$work/all.cpp"
    echo "#include \"$root/tests/headers/uses.cpp\"" >> "$work/all.cpp"
    fail=0
    for f in "$work/all.cpp" "$root"/examples/*.cpp "$root"/tools/compile_cost/programs/*_strata.cpp \
             "$root/tests/consumer/main.cpp"; do
      name=${f#"$root/"}
      [ "$f" = "$work/all.cpp" ] && name="every header with tests/headers/uses.cpp"
      "$cxx" "${flags[@]}" "${strict[@]}" "${includes[@]}" "$f" || { echo "== $name warns"; fail=1; }
    done
    [ $fail = 0 ] || exit 1
    echo "$(($(wc -l < "$list") - 1)) headers, their uses and the programs compile without warnings under $cxx"
    ;;
  alone)
    export cxx work
    export flagline="${flags[*]} ${strict[*]} ${includes[*]}"
    tail -n +2 "$list" | awk -v i="$slice" -v n="$slices" '(NR - 1) % n == i' |
      xargs -P "$jobs" -I{} bash -c '
        f=$work/$(echo "$1" | tr / _).cpp
        echo "#include \"$1\"" > "$f"
        out=$($cxx $flagline "$f" 2>&1) || { echo "== $1 does not compile alone, or warns"; echo "$out" | grep -m 5 "error"; exit 1; }' _ {}
    ;;
  *) echo "usage: $0 together|alone|strict <c++> <list> [jobs] [slice slices]" >&2; exit 2 ;;
esac
