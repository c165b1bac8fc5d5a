#!/usr/bin/env bash
# Builds the libFuzzer targets (one per reader of outside input) with clang and runs each
# for the given number of seconds on its corpus: tools/fuzz.sh [SECONDS] (default 60).
#
# A target NAME is fuzz/targets/NAME.sources (its sources, globs allowed) and, if it needs
# libraries, fuzz/targets/NAME.libs. Every source is compiled once into build/fuzz/obj by
# ninja, which rebuilds only what changed; each target links the objects it lists.
# Environment: FUZZ_CXX (clang++-14), FUZZ_JOBS (compile jobs, 6), FUZZ_PARALLEL (targets
# fuzzed at once, 4), FUZZ_TARGETS (names to build and run, default all).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: tools/fuzz.sh [SECONDS], a whole number above 0" >&2
    exit 2
fi
out=build/fuzz
cxx=${FUZZ_CXX:-clang++-14}
jobs=${FUZZ_JOBS:-6}
parallel=${FUZZ_PARALLEL:-4}
mkdir -p "$out"

flags="-std=c++20 -fsized-deallocation -g -O1 -fno-sanitize-recover=all -DPEXILO_DEV_BUILD=1 -Isrc -Ifuzz"
flags+=" -isystem /usr/include/SDL2"
sanitizers="address,undefined"

all=()
names=()
for list in fuzz/targets/*.sources; do
    name=$(basename "$list" .sources)
    all+=("$name")
    if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then
        continue
    fi
    names+=("$name")
done
if [ ${#names[@]} -eq 0 ]; then
    echo "no fuzz targets selected" >&2
    exit 1
fi

# The build file, for every target whichever are picked: one compile edge per source, one
# link edge per target.
ninja_file="$out/build.ninja"
{
    echo "builddir = $out"
    echo "cxx = $cxx"
    echo "flags = $flags"
    echo "rule cxx"
    echo "  command = \$cxx \$flags \$extra -fsanitize=fuzzer-no-link,$sanitizers -MD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "  deps = gcc"
    echo "  description = CXX \$in"
    echo "rule link"
    echo "  command = \$cxx -fsanitize=fuzzer,$sanitizers \$in \$libs -o \$out"
    echo "  description = LINK \$out"
    declare -A compiled=()
    for name in "${all[@]}"; do
        objects=()
        # shellcheck disable=SC2046  # the list is words and globs on purpose
        for source in $(cat "fuzz/targets/$name.sources"); do
            [ -f "$source" ] || { echo "fuzz/targets/$name.sources: no file $source" >&2; exit 1; }
            object="$out/obj/${source%.cpp}.o"
            objects+=("$object")
            if [ -z "${compiled[$object]:-}" ]; then
                compiled[$object]=1
                echo "build $object: cxx $source"
                # The harnesses are ours alone: hold them to the project's warnings.
                if [[ "$source" == fuzz/* ]]; then
                    echo "  extra = -Wall -Wextra -Wpedantic -Wshadow -Werror"
                fi
            fi
        done
        echo "build $out/${name}_fuzz: link ${objects[*]}"
        libs=""
        [ -f "fuzz/targets/$name.libs" ] && libs=$(tr '\n' ' ' <"fuzz/targets/$name.libs")
        echo "  libs = $libs"
    done
} >"$ninja_file.new"
mv "$ninja_file.new" "$ninja_file"
binaries=()
for name in "${names[@]}"; do
    binaries+=("$out/${name}_fuzz")
done
ninja -f "$ninja_file" -j "$jobs" "${binaries[@]}"

# Runs one target on a copy of its seed corpus; the copy keeps what earlier runs found.
run() {
    local name=$1 binary="$out/${1}_fuzz" corpus="$out/corpus/$1"
    mkdir -p "$corpus"
    if [ -d "fuzz/corpus/$name" ]; then
        cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    fi
    "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/$name-" \
        "$corpus" >"$out/$name.log" 2>&1
}

status=0
declare -A pids=()
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    run "$name" &
    pids[$name]=$!
done
for name in "${names[@]}"; do
    if wait "${pids[$name]}"; then
        runs=$(grep -E '^stat::number_of_executed_units' "$out/$name.log" | awk '{print $2}')
        echo "== $name: ${runs:-?} runs in ${seconds}s"
    else
        echo "fuzz target $name failed; see $out/$name.log" >&2
        tail -n 30 "$out/$name.log" >&2
        status=1
    fi
done
exit $status
