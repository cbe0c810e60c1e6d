# Set-up and everyday commands. Each target installs the Debian packages it
# needs (tools/packages.txt) before it builds.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES := $(shell grep -v '^\#' tools/packages.txt)

.PHONY: all deps configure build test demo install clean

all: build

deps:
	@tools/install-deps.sh $(PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	$(BUILD)/xavo-host info $(BUILD)/xavo.so

install: build
	mkdir -p $(HOME)/.vst
	cp $(BUILD)/xavo.so $(HOME)/.vst/
	@echo "Installed $(HOME)/.vst/xavo.so"

clean:
	rm -rf $(BUILD)
