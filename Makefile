# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
HEADLESS  := QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null

.PHONY: all deps build run test bench clean

all: build

deps:
	@sh scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
		echo "vindrel: a graphical display is needed (neither DISPLAY nor WAYLAND_DISPLAY is set)"; exit 1; fi
	@$(BUILD_DIR)/app/vindrel

test: build
	@cd $(BUILD_DIR) && $(HEADLESS) ctest --output-on-failure -j $(JOBS)

bench: build
	@$(HEADLESS) $(BUILD_DIR)/bench/vindrel-bench

clean:
	rm -rf $(BUILD_DIR) build-*
