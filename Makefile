# The commands: `make run`, `make test`, `make package`, `make bench`, `make windows` and
# `make test-windows`. They install what is missing first: `make run` only what building and running
# the game need, the others the test tools besides (scripts/install-deps).
BUILD_DIR ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
# Most tests wait on real time (tones, the player's seconds), not on a core; sanitized
# ones need more of a core each.
TEST_JOBS ?= 10
SANITIZED_TEST_JOBS ?= 4
HEADLESS  := QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp
TSAN_FLAGS := -fsanitize=thread -O1 -g
ASAN_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1 -g

.PHONY: all deps deps-test build build-test run test test-main test-tsan test-asan build-tsan build-asan \
	bench package clean deps-windows build-windows windows test-windows

all: build

deps:
	@sh scripts/install-deps

deps-test:
	@sh scripts/install-deps test

# The game alone, or with its tests if the tree was configured for them before.
build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The same tree with the tests, the bench and the package checks.
build-test: deps-test
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
		echo "vindrel: a graphical display is needed (neither DISPLAY nor WAYLAND_DISPLAY is set)"; exit 1; fi
	@$(BUILD_DIR)/app/vindrel

# The suite and the package, then the engine and the sound layer under ThreadSanitizer, then the
# game and its tests under AddressSanitizer and UndefinedBehaviorSanitizer. The three trees are
# built first, one after another; then their tests run one tree at a time, so that no compiler and
# no other tree's tests take the processor from the tests that measure time (tones, the player's
# seconds).
test: deps-test
	@$(MAKE) --no-print-directory build-asan build-test build-tsan
	@$(MAKE) -k --no-print-directory test-main test-tsan test-asan

test-main: build-test
	@cd $(BUILD_DIR) && $(HEADLESS) ctest --output-on-failure -j $(TEST_JOBS)

build-tsan: deps-test
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVINDREL_CORE_ONLY=ON -DBUILD_TESTING=ON \
		-DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" >/dev/null
	@cmake --build build-tsan -j $(JOBS)

test-tsan: build-tsan
	@cd build-tsan && $(SANITIZER_ENV) ctest --output-on-failure -j $(SANITIZED_TEST_JOBS)

build-asan: deps-test
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVINDREL_TESTS_ONLY=ON -DBUILD_TESTING=ON \
		-DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" >/dev/null
	@cmake --build build-asan -j $(JOBS)

test-asan: build-asan
	@cd build-asan && $(HEADLESS) $(SANITIZER_ENV) ctest --output-on-failure -j $(SANITIZED_TEST_JOBS)

# The Debian package, in the project's root, checked by lintian.
package: deps-test build
	@cmake --build $(BUILD_DIR) --target package
	@rm -f vindrel_*.deb
	@cp $(BUILD_DIR)/package/vindrel_*.deb .
	@lintian --fail-on error vindrel_*.deb

# With the Windows build's rows under Wine.
bench: build-test build-windows
	@$(HEADLESS) $(BUILD_DIR)/bench/vindrel-bench --windows-build $(CURDIR)/$(WINDOWS_DIR)

# The Windows program, cross-built with MinGW-w64 against a Qt built once per machine from Debian's
# source (scripts/build-qt-windows, cached under ~/.cache/vindrel), and its suite under Wine.
WINDOWS_DIR ?= build-windows

deps-windows:
	@sh scripts/install-deps windows

build-windows: deps-windows
	@qt="$$(sh scripts/build-qt-windows | tail -n 1)" && \
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DCMAKE_FIND_ROOT_PATH="$$qt" -DBUILD_TESTING=ON \
		-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# vindrel-<version>-win64.zip in the project's root, the program and every DLL it needs, and
# beside it vindrel-<version>-win64-setup.exe, the per-user installer of the same files.
windows: build-windows
	@cd $(WINDOWS_DIR) && cpack -B $(CURDIR)/$(WINDOWS_DIR)/package >/dev/null
	@rm -f vindrel-*-win64.zip vindrel-*-win64-setup.exe
	@cp $(WINDOWS_DIR)/package/vindrel-*-win64.zip $(WINDOWS_DIR)/package/vindrel-*-win64-setup.exe .
	@ls vindrel-*-win64.zip vindrel-*-win64-setup.exe

test-windows: build-windows
	@sh tests/windows/wine-prefix.sh $(CURDIR)/$(WINDOWS_DIR)/wine-prefix
	@cd $(WINDOWS_DIR) && WINEPREFIX=$(CURDIR)/$(WINDOWS_DIR)/wine-prefix ctest --output-on-failure -j $(TEST_JOBS); \
		status=$$?; WINEPREFIX=$(CURDIR)/$(WINDOWS_DIR)/wine-prefix wineserver -k 2>/dev/null; exit $$status

clean:
	rm -rf $(BUILD_DIR) build-tsan build-asan $(WINDOWS_DIR) vindrel_*.deb vindrel-*-win64.zip vindrel-*-win64-setup.exe
