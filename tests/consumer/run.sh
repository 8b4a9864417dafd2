#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, then builds tests/consumer
# from a copy outside both trees with find_package(strata), runs it, and
# checks that it loads only the installed libraries, that every installed
# pkg-config file resolves, and that a misspelt component is named.
#
#   run.sh <build dir> <c++> <compile options> <link options>
set -euo pipefail
cxx=$2 cxxflags=$3 ldflags=$4
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
source "$here/../install.sh" "$1"
build=$strata_build_dir

mkdir "$work/src"
cp "$here/CMakeLists.txt" "$here/main.cpp" "$work/src/"
configure_program "$work/src" "$work/build"
build_program "$work/build"

"$work/build/consumer"

# Every library it loads of the suite comes from the prefix; nothing comes
# from the build or source tree, and nothing is missing.
ldd "$work/build/consumer" > "$work/ldd.txt"
cat "$work/ldd.txt"
bad=0
if grep -q "not found" "$work/ldd.txt"; then echo "consumer: a library is not found"; bad=1; fi
if grep -F -e "$build" -e "$source_root" "$work/ldd.txt"; then echo "consumer: loads from the tree"; bad=1; fi
while read -r name _ path _; do
  case $name in libstrata-*)
    case $path in "$prefix"/*) ;; *) echo "consumer: $name from $path"; bad=1 ;; esac ;;
  esac
done < "$work/ldd.txt"
for lib in time uniqueid split binary hashable jsonlayout platform; do
  grep -q "libstrata-$lib\.so" "$work/ldd.txt" || { echo "consumer: libstrata-$lib not loaded"; bad=1; }
done

# Every installed library records what it links: no library without a
# NEEDED entry (ldd's "statically linked"), and each names the platform.
for so in "$prefix"/lib*/libstrata-*.so.*.*.*; do
  needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || { echo "consumer: $(basename "$so") records no dependency"; bad=1; continue; }
  case $(basename "$so") in
    libstrata-platform.*) ;;
    *) grep -q '^libstrata-platform\.so' <<< "$needed" || { echo "consumer: $(basename "$so") does not name the platform"; bad=1; } ;;
  esac
done

# A misspelt component fails the search, naming it.
mkdir "$work/misspelt"
cat > "$work/misspelt/CMakeLists.txt" << 'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(misspelt LANGUAGES CXX)
find_package(strata CONFIG REQUIRED COMPONENTS time uniqeid)
CMAKE
if cmake -S "$work/misspelt" -B "$work/misspelt/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
     > "$work/misspelt.log" 2>&1; then
  echo "consumer: a misspelt component was accepted"; bad=1
elif ! grep -q "no component uniqeid" "$work/misspelt.log"; then
  cat "$work/misspelt.log"; echo "consumer: the misspelt component is not named"; bad=1
fi

# pkg-config: each file, with the Requires it names, resolves in the prefix;
# the suite's Requires carry its version.
if command -v pkg-config > /dev/null; then
  for pc in "$pcdir"/strata-*.pc; do
    name=$(basename "$pc" .pc)
    PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs "$name" > /dev/null || { echo "consumer: $name does not resolve"; bad=1; }
    if grep '^Requires' "$pc" | tr ',' '\n' | grep 'strata-' | grep -qv '= [0-9]'; then
      echo "consumer: $name requires a strata library without its version"; bad=1
    fi
  done
  libs=$(PKG_CONFIG_PATH=$pcdir pkg-config --libs strata-uniqueid)
  for need in -lstrata-uniqueid -lstrata-binary -lstrata-array -lstrata-hashable -lstrata-effectclasses -lstrata-platform -lgmp; do
    case " $libs " in *" $need "*) ;; *) echo "consumer: pkg-config --libs strata-uniqueid lacks $need"; bad=1 ;; esac
  done
fi
exit $bad
