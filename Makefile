# The two commands: `make run` (install, build, play in a window) and `make test`
# (install, build, run every test). Both start by installing missing Debian packages.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= save scene sound command-line

WEB_DIR ?= build-web
WEB_PORT ?=

.PHONY: all deps configure build run test fuzz web web-run web-test clean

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

# libFuzzer needs clang: a separate build of the readers with coverage and AddressSanitizer,
# then every target at once for FUZZ_SECONDS (see scripts/run-fuzz). Not part of `make test`.
fuzz:
	@bash scripts/install-deps --fuzz
	@gen=""; if [ ! -f "$(FUZZ_DIR)/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then gen="-G Ninja"; fi; \
	cmake -S . -B "$(FUZZ_DIR)" $$gen -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	    -DCARSPA_FUZZ=ON -DCARSPA_BENCH=OFF >/dev/null
	cmake --build "$(FUZZ_DIR)" --parallel $(JOBS) $(addprefix --target fuzz-,$(FUZZ_TARGETS))
	bash scripts/run-fuzz "$(FUZZ_DIR)" $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The browser build (Emscripten, from Debian's packages and library sources; see README):
# `make web` builds $(WEB_DIR)/, `make web-run` serves it on 127.0.0.1 and prints the address,
# `make web-test` runs the browser build's tests under node and in headless Chromium.
web:
	@WEB_BUILD_DIR="$(WEB_DIR)" JOBS="$(JOBS)" bash scripts/web/build

web-run: web
	@python3 scripts/web/serve.py "$(WEB_DIR)" $(if $(WEB_PORT),--port $(WEB_PORT))

web-test: web
	@bash scripts/web/test "$(WEB_DIR)"

clean:
	rm -rf "$(BUILD_DIR)"
