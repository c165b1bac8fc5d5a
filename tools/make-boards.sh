#!/usr/bin/env bash
# Regenerates the five shipped board files, byte for byte, from the fixed seed. Shipped boards
# never change (saves lay their digits over a board's cells): run this only to check.
# Usage: make-boards.sh [OUT_DIR] (default assets/boards); THREADS=n limits the threads (the
# files do not depend on it).
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/release/tools/pexilo-boards
seed=20261223
out=${1:-assets/boards}
threads=${THREADS:-$(nproc)}
mkdir -p "$out"
for diff in easy medium hard challenging extreme; do
    "$tool" generate --difficulty "${diff^^}" --count 1500 --seed "$seed" --threads "$threads" \
        --out "$out/boards_${diff}.txt"
done
"$tool" verify --threads "$threads" "$out"/boards_*.txt
