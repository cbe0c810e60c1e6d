# Set-up and everyday commands. Each target installs the Debian packages it
# needs (tools/packages.txt) before it builds.
BUILD ?= build
# The Windows cross build (mingw-w64), whose tests the native ctest runs under wine.
WIN_BUILD ?= build-win64
JOBS ?= $(shell nproc)
PACKAGES := $(shell grep -v '^\#' tools/packages.txt)

.PHONY: all deps configure build windows test demo install clean

all: build

deps:
	@tools/install-deps.sh $(PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXAVO_WINDOWS_BUILD=$(abspath $(WIN_BUILD)) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# $(WIN_BUILD)/xavo.dll for 64-bit Windows hosts, and the tests' Windows programs.
windows: deps
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)

test: build windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	$(BUILD)/xavo-host info $(BUILD)/xavo.so

install: build
	mkdir -p $(HOME)/.vst
	cp $(BUILD)/xavo.so $(HOME)/.vst/
	@echo "Installed $(HOME)/.vst/xavo.so"

clean:
	rm -rf $(BUILD) $(WIN_BUILD)
