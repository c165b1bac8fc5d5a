#!/usr/bin/env bash
# Runs the benchmarks: the puzzle model's (Google Benchmark) and the engine's frame
# statistics on the 300-object benchmark scene, headless at 1080x1920.
set -euo pipefail
cd "$(dirname "$0")/.."
build/release/bench/model_bench
build/release/bench/session_bench
build/release/bench/managers_bench
build/release/bench/render_bench
build/release/bench/solver_bench
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo "== engine: SceneBench (200 images, 100 texts), headless 1080x1920, 600 frames"
build/release/tests/pexilo_engine_demo --headless --window 1080x1920 --scene SceneBench \
    --script bench/engine_frames.txt --data-dir "$data" --stats
