# Pexilo: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install the Debian packages that are missing first.

JOBS ?= $(shell nproc)

.PHONY: all deps play test test-release test-asan bench format format-check clean

all: test

deps:
	@tools/deps.sh

play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@echo "Pexilo's screens are not built yet: this builds the puzzle model and its tests."

test: deps format-check test-release test-asan

test-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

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
