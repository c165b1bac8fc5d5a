#!/usr/bin/env bash
# Screenshots of every screen at three phone and tablet sizes, played headless on a fresh
# data folder with the real game data: docs/screenshots/<screen>_<size>.png. Other sizes
# may be given (tools/screenshots.sh 540x960); PEXILO_SHOTS_OUT picks another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/src/pexilo
out=${PEXILO_SHOTS_OUT:-docs/screenshots}
mkdir -p "$out"
sizes=("$@")
if [ ${#sizes[@]} -eq 0 ]; then
    sizes=(1080x1920 1080x2400 1536x2048)
fi
for size in "${sizes[@]}"; do
    data=$(mktemp -d)
    script=$(mktemp)
    # A few EASY boards solved on the last three days, so that the statistics have figures.
    printf '1;3;412;;;\n1;5;655;;;\n1;8;298;;;\n' >"$data/save_finished.txt"
    printf '1;3;412;%s;;;\n1;5;655;%s;;;\n1;8;298;%s;;;\n' "$(date -d '2 days ago' +%F)" \
        "$(date -d yesterday +%F)" "$(date +%F)" >"$data/save_stats.txt"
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
tap ButtonStats
frames 3
screenshot $out/select_boards_stats_$size.png
key escape
frames 2
tap ButtonPageNumber
tap GoKey7
tap GoKey3
tap GoKey4
frames 2
screenshot $out/select_boards_goto_$size.png
tap GoKeyGo
frames 3
screenshot $out/select_boards_page_$size.png
key home
frames 2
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
tap ButtonBack
frames 5
tap ButtonReturn
frames 5
screenshot $out/main_menu_continue_$size.png
SCRIPT
    if [ -f assets/scenes/SceneTutorial.json ]; then
        cat >>"$script" <<SCRIPT
tap ButtonHowToPlay
wait 2
screenshot $out/tutorial_$size.png
SCRIPT
    fi
    "$game" --headless --window "$size" --data-dir "$data" --script "$script"
    rm -rf "$data" "$script"
done
ls "$out"
