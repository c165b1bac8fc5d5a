# Pexilo: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install the Debian packages that are missing first.

JOBS ?= $(shell nproc)

.PHONY: all deps play web play-web android test test-release test-package test-boards test-soak test-asan test-fuzz test-web test-vendored test-android soak bench bench-idle fuzz boards fonts screenshots format format-check clean

all: test

deps:
	@tools/deps.sh

play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/src/pexilo

test: deps format-check test-release test-package test-boards test-soak test-asan test-fuzz test-web test-vendored test-android

# The WebAssembly build in build/web/: the SDL family is built once into build/web-deps.
web: deps
	tools/web-deps.sh
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# Serves the web build on 127.0.0.1 and prints its address.
play-web: web
	tools/serve-web.py --port 8080

# The web build in headless Chromium: play, reload, solve, offline; a full, a blocked and a
# private browser storage; kills right after a move; a language's faces fetched, kept offline.
test-web: web
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	/usr/bin/python3 tests/web/browser_test.py

# The Android APK (android/): needs the Android SDK, an NDK and a JDK, which it looks for and,
# when one is missing, names with the sdkmanager command that brings it. ANDROID_BUILD=release
# for a release build.
ANDROID_BUILD ?= debug
android:
	tools/android-build.sh $(ANDROID_BUILD)

# The checks' own tests, then the Android project checked against the repository (no SDK needed).
test-android:
	python3 tests/android/test_check_android.py
	python3 tests/android/test_android_build.py
	python3 tests/android/test_app_gradle.py
	python3 tests/android/check_android.py
	JAVA_HOME=$$(dirname "$$(dirname "$$(readlink -f "$$(command -v javac)")")") groovy \
	    tests/android/parse_gradle.groovy android/settings.gradle android/build.gradle \
	    android/app/build.gradle

test-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The game on the SDL family built from third_party/ as Android builds it, played against the
# release build; and every source of the Android build compiled as Android code.
test-vendored: test-release
	cmake --preset vendored
	cmake --build --preset vendored -j $(JOBS)
	/usr/bin/python3 tests/vendored/check_vendored.py
	/usr/bin/python3 tests/android/compile_android_sources.py --jobs $(JOBS)

# cmake --install and the Debian package of the player build: exactly the game's files, and
# the game played headless from both without any assets in the working folder.
test-package: test-release
	tests/package/check_install.sh

# The shipped boards: readable, unique, graded as their file, numbered, distinct, varied, and
# solved from empty hint by hint.
test-boards: test-release
	build/release/tools/pexilo-boards verify assets/boards/boards_*.txt

# The real game killed during saves, then a few minutes of random play (tools/soak/).
test-soak: test-release
	tools/soak/soak.py controls > /dev/null
	tools/soak/soak.py kill --kills 40 --progress 0
	tools/soak/soak.py hour --seconds 300

# 1000 kills during saves, then one simulated hour of random play on the player build and
# on the sanitizer build, with the resident memory sampled.
soak: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	tools/soak/soak.py controls
	tools/soak/soak.py kill --kills 1000
	tools/soak/soak.py hour --seconds 3600 --fixed-step 0.05
	tools/soak/soak.py hour --seconds 3600 --fixed-step 0.05 --game build/asan/src/pexilo

# Every reader of outside input, fuzzed briefly in the test run and for a minute each here.
test-fuzz:
	tools/fuzz.sh 5

fuzz: deps
	tools/fuzz.sh 60

# Regenerates the shipped boards from their fixed seed (they must come out unchanged).
boards: test-release
	tools/make-boards.sh

# Cuts the Japanese, Chinese and Korean faces in assets/fonts/ down to the characters the game
# draws in them, from Debian's Noto Sans CJK; again after a language file changes.
# FONTS_ARGS="--lang-dir DIR" reads the language files from elsewhere.
fonts:
	@tools/deps.sh fonts-noto-cjk python3-fonttools
	/usr/bin/python3 tools/subset-fonts.py $(FONTS_ARGS)

# Screenshots of every screen in both themes at phone and tablet sizes into docs/screenshots/.
screenshots: test-release
	tools/screenshots.sh

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	tools/bench.sh

# What each screen costs left alone and busy, desktop (a window under Xvfb) and web.
bench-idle: deps web
	tools/deps.sh xvfb xdotool
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	/usr/bin/python3 tools/idle-bench.py

format:
	@tools/check-format.sh --fix

format-check:
	@tools/check-format.sh

clean:
	rm -rf build
