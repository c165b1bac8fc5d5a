#!/usr/bin/env bash
# Regenerates the five shipped board files, byte for byte, from the fixed seed. Shipped boards
# never change (saves lay their digits over a board's cells): run this only to check.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/release/tools/pexilo-boards
seed=20261223
mkdir -p assets/boards
for diff in easy medium hard challenging extreme; do
    "$tool" generate --difficulty "${diff^^}" --count 1500 --seed "$seed" \
        --out "assets/boards/boards_${diff}.txt"
done
"$tool" verify assets/boards/boards_*.txt
