# Set-up and entry points. `make play` and `make test` install the Debian
# packages they need when missing, configure, build, and run.
SHELL := /bin/bash
JOBS ?= 2
CMAKE_FLAGS := -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
STAGE := build/run/game/bin
XVFB := xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
# Benchmarks get a 2560 x 1440 screen, where full screen draws at scale 3.
BENCH_XVFB := xvfb-run -a -s "-screen 0 2560x1440x24 -noreset"
export LIBGL_ALWAYS_SOFTWARE := 1
# Let a fresh clone in another folder reuse the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

PACKAGES := cmake g++ make pkg-config ccache libglfw3-dev libgl-dev libgl1-mesa-dri \
	libopenal-dev libopenal-data libstb-dev xvfb xauth libgtest-dev googletest \
	libbenchmark-dev python3 python3-pil fonts-dejavu-core fonts-dejavu-extra \
	dpkg-dev file lintian desktop-file-utils appstream man-db xdotool
# Another package manager may hold the lock (an upgrade, another build):
# wait for it up to ten minutes instead of failing at once.
APT_WAIT := -o DPkg::Lock::Timeout=600
# The peers the benchmarks measure against, and the fuzzing compiler.
BENCH_PACKAGES := libgc-dev libsdl2-dev rapidjson-dev
FUZZ_PACKAGES := clang libclang-rt-14-dev
# The browser build and its test in headless Chromium.
WEB_PACKAGES := emscripten chromium chromium-driver python3-selenium python3-pil

# Whole-game scenarios replay many rendered frames; the sanitizer and
# verifying runs take the bot's games and one scenario of each screen
# (CHECKED_SCENARIOS) and leave the rest to the plain run, which keeps
# `make test` well under half an hour on two cores.
SCENARIOS := ^(BattleTest|EditorTest|MenuTest|WindowScaleTest|BrokenContent|RulesOnScreen|ContentFrames|BotSoak|ReferenceFrames|Shipped/MissionPlay|Shipped/MissionBot)\.
CHECKED_SCENARIOS := ^(MenuTest\.ArcadeButtonStartsTheArcadeBattle|BattleTest\.AttackShowsPredictionThenCloseUpAndTwoPages|Shipped/MissionPlay\.WinningEveryWaveClosesTheStoryAndReturnsToTheLevelSelect/1|EditorTest\.SWritesTheLevelFileThatLoadsBackTheSameCells)$$

.PHONY: deps configure build play test test-plain test-asan test-verify bench fuzz soak data check-data stage \
	install package package-install-check screenshots web serve test-web bench-web

# Where `make install` puts the game; DESTDIR stages it under another root.
PREFIX ?= /usr/local

deps:
	@missing=$$(for p in $(PACKAGES) $(EXTRA_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then echo "Installing:" $$missing; \
	  apt-get $(APT_WAIT) update -qq && DEBIAN_FRONTEND=noninteractive apt-get $(APT_WAIT) install -y -qq $$missing >/dev/null; fi

build/Makefile: CMakeLists.txt | deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build-asan/Makefile: CMakeLists.txt | deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGRAVENHULL_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null

build-verify/Makefile: CMakeLists.txt | deps
	cmake -S . -B build-verify -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAVENHULL_VERIFY_GC=ON $(CMAKE_FLAGS) >/dev/null

build: deps build/Makefile
	cmake --build build -j$(JOBS)

stage: build
	@mkdir -p $(STAGE) gravenhull.data/levels
	@ln -sfn ../../../../data $(STAGE)/data

# Options for the game, e.g. `make play ARGS="--scale 2 --fullscreen"`.
ARGS ?=
play: stage
	cd $(STAGE) && ../../../gravenhull $(ARGS)

test-plain: stage
	$(XVFB) ctest --test-dir build --output-on-failure -j$(JOBS)

test-asan: deps build-asan/Makefile
	cmake --build build-asan -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(XVFB) ctest --test-dir build-asan --output-on-failure -j$(JOBS) -LE nosan -E '$(SCENARIOS)'
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(XVFB) ctest --test-dir build-asan --output-on-failure -j$(JOBS) -LE nosan --no-tests=error -R '$(CHECKED_SCENARIOS)'

test-verify: deps build-verify/Makefile
	cmake --build build-verify -j$(JOBS)
	$(XVFB) ctest --test-dir build-verify --output-on-failure -j$(JOBS) -LE noverify -E '$(SCENARIOS)'
	$(XVFB) ctest --test-dir build-verify --output-on-failure -j$(JOBS) -LE noverify --no-tests=error -R '$(CHECKED_SCENARIOS)'

test: test-plain test-asan test-verify test-web

bench:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGRAVENHULL_BENCH=ON -DGRAVENHULL_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j$(JOBS)
	$(BENCH_XVFB) bash tools/bench/run.sh build-bench

# The browser build: build-web/ receives the page, script, module and data
# package (build-web/obj holds the build itself). Debian's emcc runs its
# JavaScript optimiser with node, which finds Debian's modules only this way.
export NODE_PATH := /usr/share/nodejs
PORT ?= 8000

web:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(WEB_PACKAGES)"
	emcmake cmake -S . -B build-web/obj -DCMAKE_BUILD_TYPE=Release -DGRAVENHULL_TESTS=OFF \
	  -DGRAVENHULL_WEB_SITE=$(CURDIR)/build-web $(CMAKE_FLAGS) >/dev/null
	cmake --build build-web/obj -j$(JOBS) --target web

serve: web
	@echo "Open http://127.0.0.1:$(PORT)/ in a browser; Ctrl+C stops the server."
	cd build-web && /usr/bin/python3 -m http.server $(PORT) --bind 127.0.0.1

# The desktop frames the browser must match come from the plain build.
test-web: web stage
	$(XVFB) ctest --test-dir build -R '^ReferenceFrames\.' --output-on-failure
	/usr/bin/python3 web/test_browser.py build-web build/frames build-web/frames

# Sizes, load to first frame and the game's work per frame in Chromium;
# `make bench` measures the desktop build (bench_battle) to compare with.
bench-web: web
	/usr/bin/python3 web/bench_browser.py build-web

fuzz:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAVENHULL_FUZZ=ON -DGRAVENHULL_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-fuzz -j$(JOBS)
	bash tools/fuzz/run.sh build-fuzz $${FUZZ_SECONDS:-60}

soak: stage
	bash tools/soak/run.sh

data: deps
	bash tools/content/make_data.sh

check-data: deps
	/usr/bin/python3 tools/check_data/check_data.py data gravenhull.data/layouts

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

package: build
	rm -f build/package/gravenhull_*.deb
	cd build && cpack -G DEB -B "$(CURDIR)/build/package"
	cp build/package/gravenhull_*.deb .
	@ls gravenhull_*.deb

# Installs the package on this machine with apt and removes it again: for a
# throwaway machine (see docs/packaging.md).
package-install-check: package
	bash tests/package/install_check.sh "$$(ls -t gravenhull_*.deb | head -n 1)"

screenshots: stage
	LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null PYTHONPATH=tools/screenshots \
	  /usr/bin/python3 tools/screenshots/capture.py build/gravenhull $(STAGE) docs/screenshots
