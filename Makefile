# Set-up and everyday commands. Each target first installs the Debian
# packages it needs that are missing, one list per purpose in tools/packages/:
# build.txt (the Linux build, its tests, the sanitizer builds and the demo),
# windows.txt (the cross builds, wine and the release archives), fuzz.txt
# (clang and its fuzzer runtime), generators.txt (FreeType and the font
# for the artwork and glyph atlas generators) and ardour.txt (Debian's
# Ardour 7, for make check-ardour alone).
BUILD ?= build
# The Windows cross build (mingw-w64), whose tests the native ctest runs under wine.
WIN_BUILD ?= build-win64
# The 32-bit Windows build, tested under wine32 (Debian's i386 multiarch).
WIN32_BUILD ?= build-win32
# What the 32-bit build makes: the module, the VST 3 bundle and the programs its tests run.
WIN32_TARGETS := xavo xavo_vst3 xavo_render xavo_vst3_render xavo_dump_coefficients xavo_editor_window dsp_tests \
  cascade_equivalence_tests shell_tests shell_out_of_memory_tests editor_tests integration_tests win32_platform_tests \
  vst3_abi_tests vst3host_tests vst3plugin_tests vst3_view_tests vst3_view_win32_tests vst3plugin_view_win32_tests
# Built beside those: the release archives' test loads the 32-bit DLL with
# the 32-bit xavo-host.exe.
WIN32_TOOL_TARGETS := xavo-host
JOBS ?= $(shell nproc)
# CMake's build runs make inside make, whose "Entering directory" lines say
# nothing to a person; builds and suites print through
# tools/show-progress.sh, which leaves out only the lines that say nothing.
MAKEFLAGS += --no-print-directory
build_quietly = tools/show-progress.sh build cmake --build
test_quietly = $(CURDIR)/tools/show-progress.sh tests ctest --output-on-failure
# A step of a long target, as a heading.
step = echo "== $(1)"
comma := ,
# The packages of the named lists, e.g. $(call packages,build windows).
packages = $(shell grep -hv '^\#' $(foreach list,$(1),tools/packages/$(list).txt))

# Sanitizer builds of the suite and the fuzzing build (clang), each in its own folder.
SANITIZE_BUILD ?= $(BUILD)-sanitize
FUZZ_BUILD ?= $(BUILD)-libfuzzer
# Seconds make fuzz explores beyond the committed corpus.
FUZZ_TIME ?= 60
# Whether the build makes the artwork generators and tests that they still
# make the committed files (tools/Generated.cmake): make test turns it on.
GENERATORS ?= OFF
# Where make dist writes the release archives.
DIST ?= dist

.PHONY: all deps deps-build deps-windows deps-fuzz deps-ardour configure build product windows windows32 test \
  test-sanitize fuzz-build fuzz-corpus fuzz check-ardour demo install uninstall dist clean

all: build

# Every list but Ardour's at once (one apt-get run on a fresh machine).
deps:
	@tools/install-deps.sh $(call packages,build windows fuzz generators)
deps-build:
	@tools/install-deps.sh $(call packages,build)
deps-windows:
	@tools/install-deps.sh $(call packages,windows)
deps-fuzz:
	@tools/install-deps.sh $(call packages,fuzz)
deps-ardour:
	@tools/install-deps.sh $(call packages,ardour)

configure: deps-build
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXAVO_WINDOWS_BUILD=$(abspath $(WIN_BUILD)) \
	  -DXAVO_WINDOWS32_BUILD=$(abspath $(WIN32_BUILD)) -DXAVO_GENERATORS=$(GENERATORS) > /dev/null

build: configure
	@$(call step,Building everything in $(BUILD)/)
	@$(build_quietly) $(BUILD) -j $(JOBS)

# Only what a user installs: xavo.so, XAVO.vst3, xavo.lv2 and xavo-host.
product: configure
	@$(call step,Building xavo.so$(comma) XAVO.vst3$(comma) xavo.lv2 and xavo-host in $(BUILD)/)
	@$(build_quietly) $(BUILD) -j $(JOBS) --target product

# $(WIN_BUILD)/xavo.dll for 64-bit Windows hosts, and the tests' Windows programs.
windows: deps-build deps-windows
	@$(call step,Building for 64-bit Windows in $(WIN_BUILD)/)
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@$(build_quietly) $(WIN_BUILD) -j $(JOBS)

# $(WIN32_BUILD)/xavo.dll for 32-bit Windows hosts, with its test programs.
windows32: deps-build deps-windows
	@tools/windows/install-wine32.sh
	@$(call step,Building for 32-bit Windows in $(WIN32_BUILD)/)
	@cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@$(build_quietly) $(WIN32_BUILD) -j $(JOBS) --target $(WIN32_TARGETS) $(WIN32_TOOL_TARGETS)

# The sanitizer suites and the fuzz corpus first, so that the output ends
# with the summary of the main suite (Linux, both Windows builds, packaging).
test: GENERATORS = ON
test: deps build windows windows32 test-sanitize fuzz-corpus
	@$(call step,The main suite: Linux$(comma) both Windows builds under wine$(comma) installing and the release archives)
	@cd $(BUILD) && $(test_quietly) -j $(JOBS)

# The whole suite under AddressSanitizer with UndefinedBehaviorSanitizer, then
# under ThreadSanitizer; no benchmarks, no Windows parts. Any report fails.
test-sanitize: deps-build
	@for s in address thread; do \
	  $(call step,The suite under the $$s sanitizer in $(SANITIZE_BUILD)-$$s/) && \
	  cmake -S . -B $(SANITIZE_BUILD)-$$s -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXAVO_SANITIZE=$$s > /dev/null && \
	  $(build_quietly) $(SANITIZE_BUILD)-$$s -j $(JOBS) && \
	  (cd $(SANITIZE_BUILD)-$$s && UBSAN_OPTIONS=print_stacktrace=1 TSAN_OPTIONS=second_deadlock_stack=1 \
	    $(test_quietly) -j $(JOBS)) || exit 1; \
	done

# The libFuzzer harness, built with clang in its own folder.
fuzz-build: deps-build deps-fuzz
	@$(call step,Building the fuzzing harness in $(FUZZ_BUILD)/)
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DXAVO_FUZZ=ON -DXAVO_TESTS=OFF > /dev/null
	@$(build_quietly) $(FUZZ_BUILD) -j $(JOBS) --target xavo_fuzz

# Every committed input (fuzz/corpus) once: the same result on every run.
fuzz-corpus: fuzz-build
	@$(call step,The committed fuzzing corpus)
	@cd $(FUZZ_BUILD) && $(test_quietly)

# FUZZ_TIME seconds of random exploration after the corpus; an input that
# fails is saved into fuzz/corpus, with the command that replays it.
fuzz: fuzz-corpus
	@fuzz/run.sh explore $(FUZZ_BUILD)/fuzz/xavo_fuzz $(CURDIR)/fuzz/corpus $(FUZZ_BUILD)/fuzz/work $(FUZZ_TIME)

# The VST 3 and LV2 bundles in Debian's Ardour 7, headless: scanned,
# played and exported against xavo.so, saved and loaded again; both checks
# run, and either failing fails. Not part of make test.
check-ardour: product deps-ardour
	@status=0; tests/vst3plugin/ardour/check-ardour.sh $(BUILD) || status=1; \
	  tests/lv2/ardour/check-ardour.sh $(BUILD) || status=1; exit $$status

demo: product
	@tools/run-demo.sh $(BUILD)

# xavo.so, XAVO.vst3 and xavo.lv2, for one user into ~/.vst, ~/.vst3 and
# ~/.lv2; for the whole machine into $(PREFIX)/lib/vst, $(PREFIX)/lib/vst3
# and $(PREFIX)/lib/lv2 when PREFIX is given or when run as root (PREFIX then
# /usr/local). DESTDIR goes in front of
# either. `sudo make install` in a tree someone else owns installs
# what they built: root builds nothing there.
PREFIX ?=
DESTDIR ?=
OTHER_USERS_TREE := $(shell [ "$$(id -u)" = 0 ] && [ "$$(stat -c %u .)" != 0 ] && echo 1)
install_env = PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" FROM_OTHER_USERS_BUILD="$(OTHER_USERS_TREE)"

install: $(if $(OTHER_USERS_TREE),,product)
	@$(install_env) tools/install-plugin.sh install $(BUILD)/xavo.so $(BUILD)/XAVO.vst3 $(BUILD)/xavo.lv2 \
	  $(abspath $(BUILD))/xavo-host

uninstall:
	@$(install_env) tools/install-plugin.sh uninstall $(BUILD)/xavo.so $(BUILD)/XAVO.vst3 $(BUILD)/xavo.lv2

# Versioned archives for Linux x86-64 and 64-bit and 32-bit Windows, with
# stripped binaries, and their debug information in archives of their own.
dist: build windows windows32
	@tools/dist/make-dist.sh $(DIST) $(BUILD) $(WIN_BUILD) $(WIN32_BUILD)

clean:
	rm -rf $(BUILD) $(WIN_BUILD) $(WIN32_BUILD) $(SANITIZE_BUILD)-address $(SANITIZE_BUILD)-thread $(FUZZ_BUILD) $(DIST)
