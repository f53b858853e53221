# `make run` builds and starts the workbench, `make install` installs the programs: both
# build the two programs alone. `make test` builds everything else as well (tests,
# benchmarks) and runs every test, once normally and once more under AddressSanitizer and
# UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc)
# End-to-end tests talk to real terminals and a simulated board with the real time-outs (31 ms
# for an acknowledge); on a loaded machine a test that loses such a race gets one more run.
# tools/run-ctest.sh names every test that needed it, so that its race can be found.
CTEST_FLAGS ?= --output-on-failure -j $(JOBS) --timeout 300 --repeat until-pass:2

# `make fuzz` builds the libFuzzer programs with clang in build-fuzz and runs each for
# FUZZ_SECONDS, then the key-storm through the workbench with VORTAN_STORM_KEYS keys.
FUZZ_SECONDS ?= 60
VORTAN_STORM_KEYS ?= 1000000

.PHONY: all deps configure programs build build-asan run test test-plain test-asan bench fuzz install clean

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The two programs alone, for running and installing.
programs: configure
	cmake --build build -j $(JOBS) --target vortan pavo

build: configure
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOOLS_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

run: programs
	./build/vortan

test-plain: build
	./tools/run-ctest.sh --test-dir build $(CTEST_FLAGS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./tools/run-ctest.sh --test-dir build-asan $(CTEST_FLAGS)

test: test-plain test-asan

bench: build
	@for b in build/benchmarks/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

fuzz: deps
	@./tools/install-fuzz-deps.sh
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTOOLS_FUZZ=ON -DTOOLS_BENCHMARKS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) VORTAN_STORM_KEYS=$(VORTAN_STORM_KEYS) ./tools/run-fuzz.sh build-fuzz

# Installs vortan, pavo, VORTAN.SYM and the man pages under PREFIX.
PREFIX ?= /usr/local
install: programs
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-fuzz
