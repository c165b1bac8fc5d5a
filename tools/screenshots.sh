#!/usr/bin/env bash
# Screenshots of every screen at phone and tablet sizes in both themes, played headless on a
# fresh data folder with the real game data: docs/screenshots/<screen>_<size>.png in the light
# theme and <screen>_dark_<size>.png in the dark one (chosen in the preferences beforehand, so
# that both themes play the same script). Other sizes may be given (tools/screenshots.sh
# 540x960: both themes at each); PEXILO_SHOTS_OUT picks another folder, and
# PEXILO_SHOTS_LANGUAGES="DE JA RU" takes the main menu and the match screen in those languages.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/src/pexilo
out=${PEXILO_SHOTS_OUT:-docs/screenshots}
mkdir -p "$out"
shoot() {  # theme ("" or "_dark"), size
    local theme=$1 size=$2
    local data script
    data=$(mktemp -d)
    script=$(mktemp)
    if [ -n "$theme" ]; then
        echo '{"PREF_THEME": "dark"}' >"$data/prefs.json"
    fi
    # A few EASY boards solved on the last three days, so that the statistics have figures.
    printf '1;3;412;;;\n1;5;655;;;\n1;8;298;;;\n' >"$data/save_finished.txt"
    printf '1;3;412;%s;;;\n1;5;655;%s;;;\n1;8;298;%s;;;\n' "$(date -d '2 days ago' +%F)" \
        "$(date -d yesterday +%F)" "$(date +%F)" >"$data/save_stats.txt"
    cat >"$script" <<SCRIPT
frames 5
screenshot $out/main_menu${theme}_$size.png
tap ButtonSettings
frames 3
screenshot $out/settings${theme}_$size.png
tap ButtonSettingsDone
key down
key down
frames 2
screenshot $out/main_menu_keys${theme}_$size.png
tap ButtonEasy
frames 5
screenshot $out/select_boards${theme}_$size.png
key right
key right
key down
frames 2
screenshot $out/select_boards_keys${theme}_$size.png
tap ButtonStats
frames 3
screenshot $out/select_boards_stats${theme}_$size.png
key escape
frames 2
tap ButtonPageNumber
tap GoKey7
tap GoKey3
tap GoKey4
frames 2
screenshot $out/select_boards_goto${theme}_$size.png
tap GoKeyGo
frames 3
screenshot $out/select_boards_page${theme}_$size.png
key home
frames 2
tap BoardElem_1
frames 10
# EASY 1: 9 + 7 make 16 across (a valid run), a 9 below the 9 repeats it down (a wrong digit);
# every empty cell's candidates, then the selection on (3,3) with its runs tinted.
tap PSq_1_4
tap Key9
tap PSq_1_5
tap Key7
tap PSq_2_4
tap Key9
key shift+c
tap PSq_3_3
frames 30
screenshot $out/match${theme}_$size.png
tap ButtonPause
frames 5
screenshot $out/match_paused${theme}_$size.png
tap ButtonResume
tap ButtonSettings
frames 3
screenshot $out/match_settings${theme}_$size.png
key escape
# The hint button: the wrong 9 first; once it is erased, the candidates again (those worked out
# beside the 9 leave it out), then the next step of reasoning.
key n
frames 3
screenshot $out/match_hint_mistake${theme}_$size.png
key n
key shift+c
key n
frames 3
screenshot $out/match_hint${theme}_$size.png
tap ButtonBack
frames 5
tap ButtonReturn
frames 5
screenshot $out/main_menu_continue${theme}_$size.png
SCRIPT
    if [ -f assets/scenes/SceneTutorial.json ]; then
        cat >>"$script" <<SCRIPT
tap ButtonHowToPlay
wait 2
screenshot $out/tutorial${theme}_$size.png
SCRIPT
    fi
    "$game" --headless --window "$size" --data-dir "$data" --script "$script"
    # The restore panel, for a backup of another device given with --restore.
    local backup="$data/pexilo-backup.json"
    /usr/bin/python3 - "$backup" <<'PYTHON'
import json, sys, zlib
content = {"counters": {}, "finished": ["1;1;102;;;", "1;2;240;;;", "2;1;377;;;"],
           "ongoing": ["1;4;95;;;;;"], "settings": {},
           "solves": ["1;1;102;2026-12-24;;;", "1;2;240;2026-12-26;;;", "2;1;377;2026-12-27;;;"]}
crc = "%08x" % zlib.crc32(json.dumps(content, separators=(",", ":"), sort_keys=True).encode())
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump({"format": "pexilo-backup", "version": 1, "created": "2026-12-27", "crc32": crc,
               "content": content}, f, indent=1)
PYTHON
    printf 'frames 10\nscreenshot %s\n' "$out/restore${theme}_$size.png" >"$script"
    "$game" --headless --window "$size" --data-dir "$data" --restore "$backup" --script "$script"
    rm -rf "$data" "$script"
}
# The main menu and the match screen with a hint, in another language: <screen>_<code>_<size>.png.
shoot_language() {  # language code, size
    local code=$1 size=$2
    local data script
    data=$(mktemp -d)
    script=$(mktemp)
    echo "{\"PREF_SELECTED_LANGUAGE\": \"$code\"}" >"$data/prefs.json"
    cat >"$script" <<SCRIPT
frames 5
screenshot $out/main_menu_${code}_$size.png
tap ButtonEasy
frames 5
tap BoardElem_1
frames 10
tap PSq_1_4
tap Key9
key n
frames 3
screenshot $out/match_${code}_$size.png
SCRIPT
    "$game" --headless --window "$size" --data-dir "$data" --script "$script"
    rm -rf "$data" "$script"
}
if [ -n "${PEXILO_SHOTS_LANGUAGES:-}" ]; then
    # PEXILO_SHOTS_LANGUAGES="DE JA RU" tools/screenshots.sh [sizes]: those screens only.
    for code in $PEXILO_SHOTS_LANGUAGES; do
        for size in "${@:-1080x1920}"; do
            shoot_language "$code" "$size"
        done
    done
elif [ $# -gt 0 ]; then
    for size in "$@"; do
        shoot "" "$size"
        shoot _dark "$size"
    done
else
    # 1080x1920 is the README's; the dark theme at a phone of each kind and a tablet; a phone
    # on its side (2400x1080) in both.
    for size in 540x960 1080x1920 1080x2400 1536x2048 2400x1080; do
        shoot "" "$size"
    done
    for size in 540x960 1080x2400 1536x2048 2400x1080; do
        shoot _dark "$size"
    done
fi
ls "$out"
