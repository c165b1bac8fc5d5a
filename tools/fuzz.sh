#!/usr/bin/env bash
# Builds the libFuzzer targets (one per reader of outside input) with clang and runs each
# for the given number of seconds on its corpus: tools/fuzz.sh [SECONDS] (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out"
cxx=${FUZZ_CXX:-clang++-14}
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -DPEXILO_DEV_BUILD=1 -Isrc -isystem /usr/include/SDL2)

declare -A sources=(
    [save_line]="fuzz/save_line_fuzz.cpp src/Engine/Log.cpp src/Model/*.cpp"
    [prefs]="fuzz/prefs_fuzz.cpp src/Engine/Log.cpp src/Engine/Prefs.cpp src/Engine/Files.cpp src/Engine/Testing/MemoryFiles.cpp"
)
declare -A libs=([prefs]="-lSDL2")
for extra in fuzz/targets/*.sources; do
    [ -e "$extra" ] || continue
    name=$(basename "$extra" .sources)
    sources[$name]=$(cat "$extra")
done

status=0
for name in $(printf '%s\n' "${!sources[@]}" | sort); do
    binary="$out/${name}_fuzz"
    # shellcheck disable=SC2086
    "$cxx" "${flags[@]}" ${sources[$name]} ${libs[$name]:-} -o "$binary"
    corpus="$out/corpus/$name"
    mkdir -p "$corpus"
    [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    echo "== fuzzing $name for ${seconds}s"
    if ! "$binary" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$out/$name-" \
        "$corpus" >"$out/$name.log" 2>&1; then
        echo "fuzz target $name failed; see $out/$name.log" >&2
        tail -n 30 "$out/$name.log" >&2
        status=1
    else
        grep -E '^(#[0-9]+|Done)' "$out/$name.log" | tail -n 1
    fi
done
exit $status
