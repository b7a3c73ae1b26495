# The two commands of the README: `make run` and `make test`. Both install missing system
# packages first, so they work on a fresh Debian 12 machine.
BUILD    ?= build
RELEASE  ?= build-release
SANITIZE ?= build-sanitize
PACKAGE_BUILD ?= build-package
PREFIX  ?= $(HOME)/.local
JOBS    ?= $(shell nproc)

.PHONY: all deps configure build translations test test-sanitize run install package bench fuzz screenshots settings-screenshots wayland-screenshots clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# translations/*.ts brought up to date with the source texts (see the README's Translations).
translations: configure
	@cmake --build $(BUILD) --target translations

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again in Debug with AddressSanitizer and UndefinedBehaviorSanitizer, in a build
# directory of its own. Qt's own asserts are on in Debug; the first report of either sanitizer
# fails its test.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
test-sanitize: deps
	@cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DPATHWICK_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)
	@cd $(SANITIZE) && ASAN_OPTIONS=detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

install: build
	@cmake --install $(BUILD) >/dev/null

run: install
	@scripts/run.sh $(PREFIX)

# pathwick_<version>_<arch>.deb in this folder, built in Release mode for /usr.
package: deps
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DPATHWICK_BUILD_TESTS=OFF -DPATHWICK_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@cd $(PACKAGE_BUILD) && cpack -B package >/dev/null
	@cp $(PACKAGE_BUILD)/package/pathwick_*.deb .
	@ls pathwick_*.deb

# Every figure, then a table of them beside their targets. BENCH_ARGS go to Google Benchmark,
# for example BENCH_ARGS=--benchmark_filter=Handoff or BENCH_ARGS=--benchmark_format=json.
bench: deps
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DPATHWICK_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS) --target pathwick_bench pathwick
	@$(RELEASE)/bench/pathwick_bench $(BENCH_ARGS)

# Each fuzz target for FUZZ_SECONDS (60 by default), starting from the seed corpus in fuzz/corpus.
# New interesting inputs go to build-fuzz/corpus; crashes to build-fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZERS = $(shell sed -n 's/^set(PATHWICK_FUZZERS \(.*\))$$/\1/p' fuzz/Fuzzers.cmake)
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPATHWICK_BUILD_FUZZ=ON -DPATHWICK_BUILD_TESTS=OFF -DPATHWICK_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer" >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	@mkdir -p build-fuzz/artifacts
	@failed=; for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$f; \
	  echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  QT_QPA_PLATFORM=offscreen build-fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -artifact_prefix=build-fuzz/artifacts/$$f- -print_final_stats=1 \
	    build-fuzz/corpus/$$f fuzz/corpus/$$f || failed="$$failed $$f"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz targets that failed:$$failed (inputs in build-fuzz/artifacts)"; exit 1; fi

# PNGs of the tray, the panel and the settings window with fixture data, under docs/screenshots/.
screenshots: configure settings-screenshots wayland-screenshots
	@scripts/screenshots.sh $(BUILD)

# Pictures of the settings window, light and dark, under docs/screenshots/ (needs Xvfb).
settings-screenshots: build
	@mkdir -p docs/screenshots
	@xvfb-run -a -s '-screen 0 1600x1200x24' $(BUILD)/tools/settings-shots/pathwick-settings-shots docs/screenshots

# The settings window as the program draws it on Wayland, under a headless sway of its own.
wayland-screenshots: build
	@mkdir -p docs/screenshots
	@$(BUILD)/tools/wayland-shots/pathwick-wayland-shots docs/screenshots

clean:
	rm -rf $(BUILD) $(RELEASE) $(SANITIZE) $(PACKAGE_BUILD) build-fuzz
