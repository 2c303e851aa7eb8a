# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
HEADLESS  := QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

.PHONY: all deps build run test test-main test-tsan test-asan bench clean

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

# The suite, then the engine under ThreadSanitizer, then everything under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-main test-tsan test-asan

test-main: build
	@cd $(BUILD_DIR) && $(HEADLESS) ctest --output-on-failure -j $(JOBS)

test-tsan: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVINDREL_ENGINE_ONLY=ON \
		-DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g" >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1 -g" >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && $(HEADLESS) $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

bench: build
	@$(HEADLESS) $(BUILD_DIR)/bench/vindrel-bench

clean:
	rm -rf $(BUILD_DIR) build-tsan build-asan
