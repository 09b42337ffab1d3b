# The two commands: `make run` (install, build, play in a window) and `make test`
# (install, build, run every test). Both start by installing missing Debian packages.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

.PHONY: all deps configure build run test clean

all: build

deps:
	@bash scripts/install-deps

# Ninja when it is there; the generator is fixed once a build dir exists, so only a fresh
# configure chooses it.
configure: deps
	@if [ -f "$(BUILD_DIR)/CMakeCache.txt" ]; then \
	    cmake -S . -B "$(BUILD_DIR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null; \
	else \
	    gen=""; if command -v ninja >/dev/null 2>&1; then gen="-G Ninja"; fi; \
	    cmake -S . -B "$(BUILD_DIR)" $$gen -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS); \
	fi

build: configure
	cmake --build "$(BUILD_DIR)" --parallel $(JOBS)

run: build
	cd "$(BUILD_DIR)" && ./carspa $(ARGS)

test: build
	ctest --test-dir "$(BUILD_DIR)" --output-on-failure --parallel $(JOBS)

clean:
	rm -rf "$(BUILD_DIR)"
