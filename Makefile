# Velmora: `make run` starts the program, `make test` builds and runs every test, then runs them
# again built with AddressSanitizer and UndefinedBehaviorSanitizer (`make test-sanitized` alone).
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test test-sanitized bench run clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DVELMORA_WERROR=ON $(CMAKE_FLAGS) >/dev/null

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

run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora
	@exec $(BUILD_DIR)/src/shell/velmora

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR)
