#!/bin/sh
# Compiles the user-cost program at -O2 and prints its time and peak memory.
# Run from the repository root; CXX overrides the compiler.
set -e
CXX=${CXX:-g++}
# clang needs the room for the wide sums' variant folds that the platform
# target gives every clang user.
EXTRA=
case "$CXX" in *clang*) EXTRA=-fbracket-depth=1024 ;; esac
/usr/bin/time -f "user_types.cpp -O2: %e s wall, %U s user, %M KB max RSS" \
  "$CXX" $EXTRA -std=c++20 -O2 -w -Iplatform/include -Iplatform/test/support -Ibinary/src -Ihashable -Iarray/. \
  -c tools/compile_cost/user_types.cpp -o /tmp/strata_user_types.o
