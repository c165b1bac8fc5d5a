#!/usr/bin/env bash
# The desktop install and the Debian package of the release build, as a player gets them:
# `cmake --install` lays out exactly the game's files (nothing of the tests or tools), the
# installed game plays a board from a working folder without assets and writes its save, the
# same tree without its assets fails to start and says so, and the .deb holds the same files,
# names its libraries and plays the same way once extracted (it is never installed here).
# PEXILO_BUILD_DIR picks another build folder than build/release.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${PEXILO_BUILD_DIR:-build/release}
started=$(date +%s.%N)

fail() {
    echo "check_install: $*" >&2
    exit 1
}

[ -x "$build/src/pexilo" ] || fail "no game in $build: build it first (make test-release)"
[ -f "$build/CPackConfig.cmake" ] || fail "$build has no CPackConfig.cmake (a desktop build?)"
id=$(sed -n 's/^PEXILO_PACKAGE_ID:STRING=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$id" ] && [ -n "$version" ] || fail "no package id or version in $build"
for tool in desktop-file-validate appstreamcli groff dpkg-deb readelf; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make deps)"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Board 1 of EASY, a digit in its first cell, back to the board list (which saves the match).
cat >"$tmp/play.txt" <<SCRIPT
frames 5
tap ButtonEasy
frames 5
tap BoardElem_1
frames 10
expect-scene SceneMatch
tap PSq_1_4
tap Key9
frames 2
screenshot $tmp/shot.png
key escape
frames 10
expect-scene SceneSelectBoards
SCRIPT

# Runs a game headless from an empty working folder on a fresh data folder; prints its status.
run_game() {  # game, name of the run
    local game=$1 name=$2
    mkdir -p "$tmp/$name/cwd" "$tmp/$name/home"
    rm -f "$tmp/shot.png"
    local status=0
    (cd "$tmp/$name/cwd" && env -u PEXILO_ANALYTICS_URL HOME="$tmp/$name/home" "$game" \
        --headless --data-dir "$tmp/$name/data" --script "$tmp/play.txt") \
        >"$tmp/$name/log.txt" 2>&1 || status=$?
    echo "$status"
}

# The run must have played: status 0, the screenshot a PNG, the match saved with its digit.
check_played() {  # game, name of the run
    local status
    status=$(run_game "$1" "$2")
    [ "$status" -eq 0 ] || fail "$2: the game ended with status $status: $(cat "$tmp/$2/log.txt")"
    [ "$(head -c 4 "$tmp/shot.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e47 ] ||
        fail "$2: no PNG screenshot written"
    grep -q '^1;1;[0-9]*;9' "$tmp/$2/data/save_ongoing.txt" 2>/dev/null ||
        fail "$2: the data folder has no save of EASY board 1 with its digit"
}

# 1. The install: exactly the game's files, the assets as in the sources.
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
(cd "$prefix" && find . -mindepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort) >"$tmp/files.txt"
idre=${id//./\\.}
allowed="^(bin/pexilo|share/pexilo/assets/.+|share/applications/$idre\\.desktop"
allowed+="|share/metainfo/$idre\\.metainfo\\.xml|share/icons/hicolor/scalable/apps/$idre\\.svg"
allowed+="|share/icons/hicolor/(192x192|512x512)/apps/$idre\\.png|share/doc/pexilo/.+"
allowed+="|share/man/man6/pexilo\\.6\\.gz)$"
status=0
unexpected=$(grep -Ev "$allowed" "$tmp/files.txt") || status=$?
[ "$status" -eq 1 ] || fail "cmake --install put files that are not the game's: $unexpected"
desktop=share/applications/$id.desktop
for f in bin/pexilo "$desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/192x192/apps/$id.png" \
    "share/icons/hicolor/512x512/apps/$id.png" share/doc/pexilo/licenses/Roboto/LICENSE-Roboto.txt \
    share/doc/pexilo/licenses/NotoSansCJK/LICENSE-NotoSansCJK.txt \
    share/man/man6/pexilo.6.gz; do
    [ -f "$prefix/$f" ] || fail "cmake --install did not put $f"
done
[ -x "$prefix/bin/pexilo" ] || fail "bin/pexilo is not executable"
assets_diff=$(diff -r assets "$prefix/share/pexilo/assets" || true)
[ "$assets_diff" = "Only in assets: README.md" ] ||
    fail "share/pexilo/assets differs from assets/ (beyond README.md): $assets_diff"
licences_diff=$(diff -r third_party/licenses "$prefix/share/doc/pexilo/licenses" || true)
[ "$licences_diff" = "Only in $prefix/share/doc/pexilo/licenses: NotoSansCJK
Only in $prefix/share/doc/pexilo/licenses: Roboto" ] ||
    fail "share/doc/pexilo/licenses differs from third_party/licenses: $licences_diff"
desktop-file-validate "$prefix/$desktop" || fail "$desktop is not a valid desktop entry"
man_warnings=$(zcat "$prefix/share/man/man6/pexilo.6.gz" | groff -man -ww -z -Tutf8 2>&1)
[ -z "$man_warnings" ] || fail "the manual page does not format cleanly: $man_warnings"
grep -qx 'Exec=pexilo' "$prefix/$desktop" && grep -qx "Icon=$id" "$prefix/$desktop" ||
    fail "$desktop does not start bin/pexilo with the installed icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/appstream.log" ||
    fail "the metainfo file is not valid: $(cat "$tmp/appstream.log")"
# The name and tagline in every language with a lang file, English the one without a locale.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
others=$(($(find assets/lang -name 'lang_*.txt' | wc -l) - 1))
for pattern in '^Name\[' '^Comment\['; do
    [ "$(grep -c "$pattern" "$prefix/$desktop")" -eq "$others" ] ||
        fail "$desktop has not $others lines $pattern, one per language besides English"
done
for pattern in '<name xml:lang=' '<summary xml:lang='; do
    [ "$(grep -c "$pattern" "$metainfo")" -eq "$others" ] ||
        fail "the metainfo has not $others $pattern, one per language besides English"
done
# (A tagline with escapes is left to tools/app_names.py's own test.)
comments=$(sed -n 's/^Comment\(\[[A-Za-z_]*\]\)\{0,1\}=//p' "$prefix/$desktop")
for lang_file in assets/lang/lang_*.txt; do
    subtitle=$(sed -n 's/^TextMenuSubtitle;;;\([^\\]*\)$/\1/p' "$lang_file")
    [ -z "$subtitle" ] || grep -qxF -- "$subtitle" <<<"$comments" ||
        fail "$desktop does not hold the tagline of $lang_file, '$subtitle'"
done

# 2. The installed game finds its assets from bin/ and plays.
check_played "$prefix/bin/pexilo" installed

# 3. Without them it cannot start, and says which folders it looked in.
mv "$prefix/share/pexilo/assets" "$tmp/assets-away"
status=$(run_game "$prefix/bin/pexilo" no-assets)
[ "$status" -ne 0 ] || fail "the game without its assets ended with status 0"
grep -qF "No assets folder found; looked for $prefix/bin/assets, $prefix/share/pexilo/assets" \
    "$tmp/no-assets/log.txt" || fail "no-assets: no message naming the assets: $(cat "$tmp/no-assets/log.txt")"

# 4. The Debian package: its fields, the same files under /usr, a stripped game that plays.
cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$tmp/cpack.log")"
deb=$(find "$tmp/deb" -maxdepth 1 -name '*.deb')
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "pexilo_${version}_$arch.deb" ] || fail "the package is named '$deb'"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pexilo ] && [ "$(field Version)" = "$version" ] &&
    [ "$(field Section)" = games ] || fail "package fields: $(dpkg-deb --info "$deb")"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
    [[ ", $depends," == *", $lib "* ]] || fail "Depends does not name $lib: $depends"
done
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' |
    LC_ALL=C sort >"$tmp/deb-files.txt"
cmp -s "$tmp/files.txt" "$tmp/deb-files.txt" ||
    fail "the package's files differ from the install's: $(diff "$tmp/files.txt" "$tmp/deb-files.txt")"
dpkg-deb -x "$deb" "$tmp/root"
if readelf -S "$tmp/root/usr/bin/pexilo" | grep -qE '\.symtab|\.debug_'; then
    fail "the packaged game is not stripped"
fi
check_played "$tmp/root/usr/bin/pexilo" package

elapsed=$(awk "BEGIN { print $(date +%s.%N) - $started }")
printf 'install: %d files (%d assets); package %s: %d bytes, installed size %s KiB\n' \
    "$(wc -l <"$tmp/files.txt")" "$(grep -c '^share/pexilo/assets/' "$tmp/files.txt")" \
    "$(basename "$deb")" "$(stat -c %s "$deb")" "$(field Installed-Size)"
printf 'Depends: %s\n' "$depends"
printf 'install, runs and package checked in %.1f s\n' "$elapsed"
