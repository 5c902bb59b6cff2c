# VELK: set-up, build, example run and tests.
BUILD ?= build
JOBS  ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
# The numerical libraries run single-threaded.
export OPENBLAS_NUM_THREADS = 1
export OMP_NUM_THREADS = 1
# Worktrees of one checkout share the compiler cache when there is one.
export CCACHE_BASEDIR ?= $(CURDIR)
# The suite under AddressSanitizer and UndefinedBehaviorSanitizer is built here.
SANITIZE_BUILD ?= build-sanitize
# WERROR=ON makes every compiler warning an error (the continuous integration builds so).
WERROR ?= OFF

.PHONY: all deps configure build run test bench sanitize fuzz format-check clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELK_WERROR=$(WERROR) > $(BUILD).configure.log 2>&1 || { cat $(BUILD).configure.log; exit 1; }

# The program, its tests and the benchmark's solver program.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and the libraries it links, then the example.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target velk
	@mkdir -p $(BUILD)/example
	./$(BUILD)/velk examples/adk_open.pdb -o $(BUILD)/example/adk_open

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@./bench/run.sh ./$(BUILD)/velk

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer: any memory error, leak or
# undefined behaviour fails the test that meets it. Three aligner tests read the process's memory size, which the
# sanitizer's shadow memory (terabytes of reserved address space) puts beyond the columns they check; they are
# left out here.
SANITIZE_SKIP = ^(AlignerProgress\.StepLinesOverwriteEachOtherAndEndWithALineBreak|AlignerProgress\.FreeLineAndSequenceStatistics|AlignerSystemEnv\.MemoryBookkeepingIsLogged)$$
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELK_SANITIZE=ON -DVELK_WERROR=$(WERROR) > $(SANITIZE_BUILD).configure.log 2>&1 || { cat $(SANITIZE_BUILD).configure.log; exit 1; }
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -E '$(SANITIZE_SKIP)'

# The fuzz targets (fuzz/): built with clang for libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in a
# build directory of their own, then each run for FUZZ_SECONDS (FUZZ_PARALLEL at a time). FUZZ_TARGETS picks some.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
FUZZ_PARALLEL ?= 1
FUZZ_TARGETS ?= structure dcd xtc intervals zdock voronota displacement cmdline reference
fuzz:
	@./scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DVELK_FUZZ=ON -DBUILD_TESTING=OFF -DVELK_WERROR=$(WERROR) > $(FUZZ_BUILD).configure.log 2>&1 || { cat $(FUZZ_BUILD).configure.log; exit 1; }
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target velk_fuzz > $(FUZZ_BUILD).build.log 2>&1 || { grep -B2 -A8 'error' $(FUZZ_BUILD).build.log | head -100; exit 1; }
	@./scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL) $(FUZZ_TARGETS)

# Every C++ file as the repository's .clang-format says.
format-check: deps
	@./scripts/check-format.sh

clean:
	rm -rf $(BUILD) $(BUILD).configure.log $(SANITIZE_BUILD) $(SANITIZE_BUILD).configure.log $(FUZZ_BUILD) \
	       $(FUZZ_BUILD).configure.log $(FUZZ_BUILD).build.log
