# VELK: set-up, build, example run and tests.
BUILD ?= build
JOBS  ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
# The numerical libraries run single-threaded.
export OPENBLAS_NUM_THREADS = 1
export OMP_NUM_THREADS = 1
# Worktrees of one checkout share the compiler cache when there is one.
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: all deps build run test bench clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > $(BUILD).configure.log 2>&1 || { cat $(BUILD).configure.log; exit 1; }
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(BUILD)/example
	./$(BUILD)/velk examples/adk_open.pdb -o $(BUILD)/example/adk_open

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@./bench/run.sh ./$(BUILD)/velk

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
