# The two commands of the README: `make run` and `make test`. Both install missing system
# packages first, so they work on a fresh Debian 12 machine.
BUILD   ?= build
RELEASE ?= build-release
PREFIX  ?= $(HOME)/.local
JOBS    ?= $(shell nproc)

.PHONY: all deps configure build test run install bench clean settings-screenshots

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	@cmake --install $(BUILD) >/dev/null

run: install
	@$(PREFIX)/bin/pathwick

bench: deps
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DPATHWICK_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS) --target pathwick_bench pathwick
	@$(RELEASE)/bench/pathwick_bench

# Pictures of the settings window, light and dark, under docs/screenshots/ (needs Xvfb).
settings-screenshots: build
	@mkdir -p docs/screenshots
	@xvfb-run -a -s '-screen 0 1280x800x24' $(BUILD)/tools/settings-shots/pathwick-settings-shots docs/screenshots

clean:
	rm -rf $(BUILD) $(RELEASE)
