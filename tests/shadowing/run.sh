#!/usr/bin/env bash
# Installs a built tree into a temporary prefix (tests/install.sh) and builds
# tests/shadowing against it twice, by find_package(strata) and by
# pkg-config, with the program's own Data/Format.hpp, Data/List.hpp,
# WithIndex.hpp, Cullable.hpp and CoerceCompat.hpp on its include path ahead
# of the suite's; runs the first.
#
#   run.sh <build dir> <c++> <compile options> <link options>
set -euo pipefail
cxx=$2 cxxflags=$3 ldflags=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../install.sh" "$1"

mkdir "$work/src"
cp -r "$here/CMakeLists.txt" "$here/main.cpp" "$here/include" "$work/src/"
configure_program "$work/src" "$work/build"
build_program "$work/build"
"$work/build/shadowing"

# The pkg-config route: the same unit through the .pc files' flags, with
# the host's folder first. Compiling it is the check (the consumer check
# resolves every .pc file); the front end alone costs a few seconds.
if command -v pkg-config > /dev/null; then
  libs="strata-time strata-keywalk strata-cullable strata-split strata-uniqueid strata-binary strata-hashable strata-jsonlayout"
  read -r -a cflags <<< "$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags $libs)"
  "$cxx" -std=c++20 -fsyntax-only -I"$work/src/include" "${cflags[@]}" "$work/src/main.cpp"
fi
