#!/usr/bin/env bash
# Screenshots of every screen at three phone and tablet sizes, played headless on a fresh
# data folder with the real game data: docs/screenshots/<screen>_<size>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/src/pexilo
out=docs/screenshots
mkdir -p "$out"
for size in 1080x1920 1080x2400 1536x2048; do
    data=$(mktemp -d)
    script=$(mktemp)
    cat >"$script" <<SCRIPT
frames 5
screenshot $out/main_menu_$size.png
key down
key down
frames 2
screenshot $out/main_menu_keys_$size.png
tap ButtonEasy
frames 5
screenshot $out/select_boards_$size.png
key right
key right
key down
frames 2
screenshot $out/select_boards_keys_$size.png
tap BoardElem_1
frames 10
# EASY 1: 1 + 2 make 3 across (a valid run), a 9 below the 1 breaks 3 down (a wrong digit);
# every empty cell's candidates, then the selection on (3,3) with its runs tinted.
tap PSq_1_1
tap Key1
tap PSq_1_2
tap Key2
tap PSq_2_1
tap Key9
key shift+c
tap PSq_3_3
frames 30
screenshot $out/match_$size.png
tap ButtonPause
frames 5
screenshot $out/match_paused_$size.png
tap ButtonResume
SCRIPT
    if [ -f assets/scenes/SceneTutorial.json ]; then
        cat >>"$script" <<SCRIPT
tap ButtonBack
frames 5
tap ButtonReturn
frames 5
tap ButtonHowToPlay
wait 2
screenshot $out/tutorial_$size.png
SCRIPT
    fi
    "$game" --headless --window "$size" --data-dir "$data" --script "$script"
    rm -rf "$data" "$script"
done
ls "$out"
