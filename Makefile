# Pexilo: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install the Debian packages that are missing first.

JOBS ?= $(shell nproc)

.PHONY: all deps play test test-release test-asan test-fuzz bench fuzz format format-check clean

all: test

deps:
	@tools/deps.sh

play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@echo "Pexilo's screens are not built yet: this builds the puzzle model and its tests."

test: deps format-check test-release test-asan test-fuzz

test-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# Every reader of outside input, fuzzed briefly in the test run and for a minute each here.
test-fuzz:
	tools/fuzz.sh 5

fuzz: deps
	tools/fuzz.sh 60

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	tools/bench.sh

format:
	@tools/check-format.sh --fix

format-check:
	@tools/check-format.sh

clean:
	rm -rf build
