# Sourced by the checks of the installed suite (consumer/run.sh,
# shadowing/run.sh): installs a built tree into a temporary prefix and gives
# the means to build a host program against it alone.
#
#   source install.sh <build dir>
#     work      a temporary folder, removed on exit
#     prefix    the install prefix inside it
#     pcdir     its folder of pkg-config files
#   configure_program <source> <build> [cmake options...]
#     configures a copy of a CMake program with CMAKE_PREFIX_PATH at the
#     prefix, the compiler and options the caller set in cxx, cxxflags and
#     ldflags; prints the log and fails when configuring fails.
#   build_program <build>: builds it; prints the log and fails when it fails.
strata_build_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$strata_build_dir" --prefix "$prefix" > "$work/install.log"
pcdir=$(dirname "$(find "$prefix" -name strata-platform.pc | head -n 1)")

# The programs' objects name only the work folder, so a compiler cache hits
# from one run to the next.
export CCACHE_BASEDIR=$work CCACHE_NOHASHDIR=1
strata_launcher=()
command -v ccache > /dev/null && strata_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
strata_gen=()
command -v ninja > /dev/null && strata_gen=(-G Ninja)

configure_program() {
  local src=$1 out=$2
  shift 2
  cmake -S "$src" -B "$out" "${strata_gen[@]}" "${strata_launcher[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O0 $cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" > "$out.configure.log" 2>&1 || { cat "$out.configure.log"; return 1; }
}
build_program() {
  cmake --build "$1" > "$1.build.log" 2>&1 || { cat "$1.build.log"; return 1; }
}
