# The user's entry points. Each target installs what it lacks, configures,
# builds and runs.
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake
GEN     := -G Ninja
DEPS    := tools/install-deps.sh

.PHONY: all test demo bench fuzz deps clean install check-headers tsan

all: test

deps:
	@$(DEPS)

# Every clone shares the compiler cache: paths are made relative to the clone
# root and the working folder is left out of the hash (the objects carry no
# clone path, see CMakeLists.txt).
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

# The sanitizer test build uses clang++-16: it compiles the template-heavy
# test units in about half the time and memory g++ needs
# (docs/decisions/testing.md, "The compilers"); the demo and the benchmarks
# build with g++.
# Line tables only (-g1): sanitizer reports keep file and line. The test units
# and most libraries are not optimised (-O0): each is compiled once and runs
# for a second, and the optimiser was over half its compile time. What the
# long-running cases spend their time in is optimised (-O1): libplatform, the
# libraries marked OPTIMIZED_LIBRARY and the test files marked OPTIMIZED_TESTS
# (cmake/Strata.cmake). Every program's and library's files are compiled eight
# to a unit. The build and the test run are timed; both figures are printed at
# the end, pass or fail, with the times of the checks of the suite as a user
# sees it (the header units, the program built against the install).
TEST_CXX ?= clang++-16
TEST_CC  ?= clang-16
TIMING := build/test/timing.log
# The compiler's heap in huge pages, never handed back to the system: a test
# unit's front end walks a heap of one to two gigabytes, and with 4 KiB pages
# a third of the test units' compile time went to page faults and TLB misses.
COMPILER_MALLOC := glibc.malloc.hugetlb=1:glibc.malloc.trim_threshold=4294967296:glibc.malloc.top_pad=67108864
# The sanitizer builds' compilers, linker and flags (make test, make tsan).
CLANG_BUILD := -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=$(TEST_CXX) -DCMAKE_C_COMPILER=$(TEST_CC) \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DSTRATA_TESTS=ON -DSTRATA_UNITY_LIBRARIES=ON
test: deps
	@$(DEPS) clang-16 libclang-rt-16-dev lld-16
	$(CMAKE) -S . -B build/test $(GEN) $(CLANG_BUILD) \
	  -DSTRATA_TEST_OPTIMIZE=-O0 -DSTRATA_LIBRARY_OPTIMIZE=-O0 -DSTRATA_SANITIZE=ON -DSTRATA_WERROR=ON
	@rm -f $(TIMING)
	@GLIBC_TUNABLES=$(COMPILER_MALLOC) tools/timed.sh $(TIMING) build $(CMAKE) --build build/test -j $(JOBS) && \
	  cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ../../tools/timed.sh timing.log tests ctest --output-on-failure -j $(JOBS) --timeout 600; \
	  rc=$$?; echo "== timing of make test ($(JOBS) jobs)"; cat $(CURDIR)/$(TIMING); \
	  awk '/^[0-9]+\/[0-9]+ Test: (consumer|shadowing|headers\/)/ { n = $$3 } /^Test time =/ && n { print "  " n ": " $$4 " s wall"; n = "" }' \
	    Testing/Temporary/LastTest.log 2> /dev/null; exit $$rc

# The platform's tests of what threads share (transactional variables,
# IORefs, deferred values, maps, the node pool, counted nodes and
# actions) under ThreadSanitizer, in a build of their own: about 2
# CPU-minutes to build and 2 to run, which the cold make test (near its
# budget) leaves out.
TSAN_TESTS := test_threads_shared|test_stm|test_list_lazy|test_map\.cpp|test_iface_io|test_node_pool|test_io_nodes|test_shared_node
tsan: deps
	@$(DEPS) clang-16 libclang-rt-16-dev lld-16
	$(CMAKE) -S . -B build/tsan $(GEN) $(CLANG_BUILD) \
	  -DSTRATA_TEST_OPTIMIZE=-O1 -DSTRATA_LIBRARY_OPTIMIZE=-O1 -DSTRATA_TSAN=ON -DSTRATA_TEST_FILTER='$(TSAN_TESTS)'
	GLIBC_TUNABLES=$(COMPILER_MALLOC) $(CMAKE) --build build/tsan -j $(JOBS) --target platform_test
	cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest -R '^platform_test/' --output-on-failure -j $(JOBS) --timeout 900

demo: deps
	$(CMAKE) -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DSTRATA_TESTS=OFF
	$(CMAKE) --build build/release -j $(JOBS)
	@for e in build/release/examples/example_*; do echo "== $$e"; $$e || exit 1; done

# Runs every benchmark program (results as JSON in build/bench/results/), the
# compile-cost and start-up tools, and writes docs/benchmarks.md and its plot
# from the rows of bench/ratios.txt. ONLY=bench_split (a program or a tool,
# several separated by spaces) re-measures those and updates only their rows.
bench: deps
	@$(DEPS) libbenchmark-dev libxxhash-dev libcereal-dev libabsl-dev libsimdjson-dev uuid-dev nlohmann-json3-dev rapidjson-dev
	$(CMAKE) -S . -B build/bench $(GEN) -DCMAKE_BUILD_TYPE=Release -DSTRATA_TESTS=OFF -DSTRATA_BENCH=ON -DSTRATA_WERROR=ON
	$(CMAKE) --build build/bench -j $(JOBS)
	tools/bench_table.py --run $(foreach o,$(ONLY),--only $(o))

# Each target starts from its seeds in fuzz/corpus/<target> (written by
# tools/gen_fuzz_corpus.py); what it finds goes to build/fuzz/corpus/<target>,
# kept between runs.
fuzz: deps
	@$(DEPS) clang-16 libclang-rt-16-dev
	CXX=clang++-16 CC=clang-16 $(CMAKE) -S . -B build/fuzz $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSTRATA_TESTS=OFF -DSTRATA_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
	$(CMAKE) --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz/fuzz_*; do n=$$(basename $$f); echo "== $$f"; \
	  mkdir -p build/fuzz/corpus/$$n && $$f -max_total_time=60 build/fuzz/corpus/$$n fuzz/corpus/$$n || exit 1; done

# The libraries, their headers, the CMake package and the pkg-config files
# under PREFIX (README, "Using strata in your program"), built as the demo is.
PREFIX ?= /usr/local
install: deps
	$(CMAKE) -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DSTRATA_TESTS=OFF
	$(CMAKE) --build build/release -j $(JOBS)
	$(CMAKE) --install build/release --prefix $(PREFIX)

# Every public header compiled on its own under a user's strict warnings, by
# both compilers (about 10 CPU-minutes each, so not part of make test, which
# compiles them all together under both compilers): a warning that needs an
# earlier header shows only here.
check-headers: deps
	@$(DEPS) clang-16
	$(CMAKE) -S . -B build/headers $(GEN) -DSTRATA_TESTS=OFF > /dev/null
	tools/check_headers.sh alone $(TEST_CXX) build/headers/public_headers.txt $(JOBS)
	tools/check_headers.sh alone g++ build/headers/public_headers.txt $(JOBS)
	tools/check_headers.sh together $(TEST_CXX) build/headers/public_headers.txt
	tools/check_headers.sh together g++ build/headers/public_headers.txt

clean:
	rm -rf build
