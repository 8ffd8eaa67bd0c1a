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
# The Windows build (mingw-w64), its installer and Wine to test both.
WINDOWS_PACKAGES := mingw-w64 g++-mingw-w64-x86-64-posix nsis wine wine64 dpkg-dev libstb-dev libopenal-dev \
	googletest xvfb xauth xdotool python3-pil

# Whole-game scenarios replay many rendered frames; the sanitizer and
# verifying runs take the bot's games and one scenario of each screen
# (CHECKED_SCENARIOS) and leave the rest to the plain run, which keeps
# `make test` well under half an hour on two cores.
SCENARIOS := ^(BattleTest|EditorTest|MenuTest|WindowScaleTest|BrokenContent|RulesOnScreen|ContentFrames|BotSoak|ReferenceFrames|Shipped/MissionPlay|Shipped/MissionBot)\.
CHECKED_SCENARIOS := ^(MenuTest\.ArcadeButtonStartsTheArcadeBattle|BattleTest\.AttackShowsPredictionThenCloseUpAndTwoPages|Shipped/MissionPlay\.WinningEveryWaveClosesTheStoryAndReturnsToTheLevelSelect/1|EditorTest\.SWritesTheLevelFileThatLoadsBackTheSameCells)$$

.PHONY: deps configure build play test test-plain test-asan test-verify bench fuzz soak data check-data stage \
	install package package-install-check screenshots web serve test-web bench-web windows windows-deps test-windows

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

test: test-plain test-asan test-verify test-web test-windows

bench:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGRAVENHULL_BENCH=ON -DGRAVENHULL_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j$(JOBS)
	$(BENCH_XVFB) bash tools/bench/run.sh build-bench

# The browser build: build-web/ receives the site (build-web/obj holds the
# build itself) and dist/ its zip for static hosts. Debian's emcc runs its
# JavaScript optimiser with node, which finds Debian's modules only this way.
export NODE_PATH := /usr/share/nodejs
PORT ?= 8000

web:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(WEB_PACKAGES)"
	emcmake cmake -S . -B build-web/obj -DCMAKE_BUILD_TYPE=Release -DGRAVENHULL_TESTS=OFF \
	  -DGRAVENHULL_WEB_SITE=$(CURDIR)/build-web -DGRAVENHULL_WEB_DIST=$(CURDIR)/dist $(CMAKE_FLAGS) >/dev/null
	cmake --build build-web/obj -j$(JOBS) --target web

serve: web
	@echo "Open http://127.0.0.1:$(PORT)/ in a browser; Ctrl+C stops the server."
	cd build-web && /usr/bin/python3 -m http.server $(PORT) --bind 127.0.0.1

# The desktop frames the browser must match come from the plain build.
test-web: web stage
	$(XVFB) ctest --test-dir build -R '^ReferenceFrames\.' --output-on-failure
	/usr/bin/python3 web/test_browser.py build-web build/frames build-web/frames
	/usr/bin/python3 web/test_app.py build-web build/frames build-web/frames

# Sizes, load to first frame and the game's work per frame in Chromium;
# `make bench` measures the desktop build (bench_battle) to compare with.
bench-web: web
	/usr/bin/python3 web/bench_browser.py build-web

# The Windows build: build-windows/obj holds the cross-build, dist/ receives
# the portable zip and the installer. GLFW is built from Debian's glfw3
# source package, fetched once into build-windows/src (apt's sources get
# deb-src entries for the archives this machine already uses, when it has
# none).
GLFW_VERSION := 3.3.8
GLFW_SOURCE := build-windows/src/glfw3-$(GLFW_VERSION)
WINDOWS_CMAKE := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DGRAVENHULL_GLFW_SOURCE=$(CURDIR)/$(GLFW_SOURCE)

windows-deps:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(WINDOWS_PACKAGES)"

$(GLFW_SOURCE)/CMakeLists.txt: | windows-deps
	@apt-cache showsrc glfw3 2>/dev/null | grep -q '^Version: $(GLFW_VERSION)' || { \
	  if [ -f /etc/apt/sources.list.d/debian.sources ]; then \
	    sed 's/^Types: deb$$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
	      > /etc/apt/sources.list.d/gravenhull-src.sources; fi; \
	  if [ -f /etc/apt/sources.list ]; then \
	    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/gravenhull-src.list; fi; \
	  apt-get update -qq; }
	rm -rf build-windows/src && mkdir -p build-windows/src
	cd build-windows/src && apt-get source -qq glfw3=$(GLFW_VERSION)-1 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
	@test -f $@ || { echo "GLFW $(GLFW_VERSION) source missing: apt-get source glfw3 failed"; exit 1; }

build-windows/obj/Makefile: CMakeLists.txt | windows-deps $(GLFW_SOURCE)/CMakeLists.txt
	cmake -S . -B build-windows/obj -DCMAKE_BUILD_TYPE=Release $(WINDOWS_CMAKE) $(CMAKE_FLAGS) >/dev/null

windows: windows-deps build-windows/obj/Makefile
	cmake --build build-windows/obj -j$(JOBS) --target gravenhull windows_dist
	@ls dist/GravenHull-*-windows.zip dist/GravenHull-*-setup.exe

# The Windows program, its unit tests and its installer under Wine, with
# the desktop frames of the plain build to compare with.
test-windows: windows stage
	cmake --build build-windows/obj -j$(JOBS) --target tests_runtime tests_formats runtime_probe runtime_probe_gui
	[ build/frames/reference_level_select.png -nt build/tests_game ] || \
	  $(XVFB) ctest --test-dir build -R '^ReferenceFrames\.LevelSelect' --output-on-failure
	/usr/bin/python3 tests/windows/test_windows.py build-windows/obj dist build/frames

fuzz:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAVENHULL_FUZZ=ON -DGRAVENHULL_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-fuzz -j$(JOBS)
	bash tools/fuzz/run.sh build-fuzz $${FUZZ_SECONDS:-60}

soak: stage
	bash tools/soak/run.sh

data: deps
	bash tools/content/make_data.sh

check-data: deps build/Makefile
	cmake --build build -j$(JOBS) --target check-data
	build/check-data data gravenhull.data/layouts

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
