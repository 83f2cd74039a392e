# Velmora: `make run` starts the program, `make test` builds and runs every test, then runs them
# again built with AddressSanitizer and UndefinedBehaviorSanitizer (`make test-sanitized` alone),
# `make install` installs it (to ~/.local, or /usr/local as root; PREFIX= to choose).
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= $(if $(filter 0,$(shell id -u)),/usr/local,$(HOME)/.local)
# ccache caches files built with a precompiled header only when told the header is safe to reuse.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros

# The Debian packages each target installs first (scripts/install-deps.sh): "run" is what building
# and running need, "test" adds the test tools. Prerequisites inherit the set of the target asked for.
DEPS_SET ?= test
run install uninstall package: DEPS_SET = run
# The test suites and benchmarks are switched on where their libraries are installed.
TEST_FLAGS = $(if $(filter test,$(DEPS_SET)),-DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON)

.PHONY: deps configure build test test-sanitized bench program run install uninstall package clean

deps:
	@bash scripts/install-deps.sh $(DEPS_SET)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DVELMORA_WERROR=ON $(TEST_FLAGS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-sanitized

# Benchmarks and fuzz targets stay out: the fuzz targets are sanitized in the plain build already.
test-sanitized:
	@$(MAKE) --no-print-directory build BUILD_DIR=$(SANITIZE_BUILD_DIR) \
		CMAKE_FLAGS="$(CMAKE_FLAGS) -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF"
	@cd $(SANITIZE_BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@bash bench/run-benchmarks.sh $(BUILD_DIR)

# Only the program and what it installs, not the tests.
program: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora

run: program
	@exec $(BUILD_DIR)/src/shell/velmora

install: program
	@bash scripts/install.sh $(BUILD_DIR) "$(PREFIX)"

uninstall: program
	@bash scripts/uninstall.sh $(BUILD_DIR) "$(PREFIX)"

# velmora_<version>_<arch>.deb in $(BUILD_DIR)/package/.
package: program
	@cd $(BUILD_DIR) && cpack -G DEB -B package

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR)
