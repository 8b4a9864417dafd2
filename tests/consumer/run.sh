#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, then builds tests/consumer
# from a copy outside both trees with find_package(strata), runs it, and
# checks that it loads only the installed libraries and that every installed
# pkg-config file resolves.
#
#   run.sh <build dir> <c++> <compile options> <link options>
set -euo pipefail
build=$(cd "$1" && pwd) cxx=$2 cxxflags=$3 ldflags=$4
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
mkdir "$work/src"
cp "$here/CMakeLists.txt" "$here/main.cpp" "$work/src/"

# The program's objects name only the work folder, so a compiler cache hits
# from one run to the next.
export CCACHE_BASEDIR=$work CCACHE_NOHASHDIR=1
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
gen=()
command -v ninja > /dev/null && gen=(-G Ninja)
cmake -S "$work/src" -B "$work/build" "${gen[@]}" "${launcher[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O0 $cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }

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

# pkg-config: each file, with the Requires it names, resolves in the prefix.
if command -v pkg-config > /dev/null; then
  pcdir=$(dirname "$(find "$prefix" -name strata-platform.pc | head -n 1)")
  for pc in "$pcdir"/strata-*.pc; do
    name=$(basename "$pc" .pc)
    PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs "$name" > /dev/null || { echo "consumer: $name does not resolve"; bad=1; }
  done
  libs=$(PKG_CONFIG_PATH=$pcdir pkg-config --libs strata-uniqueid)
  for need in -lstrata-uniqueid -lstrata-binary -lstrata-array -lstrata-hashable -lstrata-effectclasses -lstrata-platform -lgmp; do
    case " $libs " in *" $need "*) ;; *) echo "consumer: pkg-config --libs strata-uniqueid lacks $need"; bad=1 ;; esac
  done
fi
exit $bad
