#!/bin/bash
# Two headless copies of the game at once on one data folder, 10 rounds: counts the copies whose
# play is missing from save_ongoing.txt, apart from those that never held the folder (they say
# so on every screen and save nothing), and the failed saves they logged.
# tools/soak/two-copies.sh [GAME] (default build/release/src/pexilo); works in a temporary folder.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
game=$(realpath "${1:-$root/build/release/src/pexilo}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
lost=0; told=0; errs=0
for r in $(seq 1 10); do
  rm -rf data; mkdir data
  for b in 1 2; do
    { echo "wait 0.3"; echo "tap ButtonEasy"; echo "frames 2"; echo "tap BoardElem_$b"; echo "expect-scene SceneMatch"; echo "wait 0.3";
      for i in $(seq 1 40); do echo "tap Key$(( (i % 9) + 1 ))"; echo "wait 0.5"; done
      echo "tap ButtonBack"; echo "wait 0.5"; } > s$b.txt
  done
  "$game" --headless --assets "$root/assets" --data-dir data --script s1.txt > o1.txt 2>&1 &
  p1=$!
  "$game" --headless --assets "$root/assets" --data-dir data --script s2.txt > o2.txt 2>&1 &
  p2=$!
  wait $p1; wait $p2
  for b in 1 2; do
    if grep -q "in use by another copy" o$b.txt && ! grep -q "saves from now on" o$b.txt; then
      told=$((told+1))   # never held the folder: said so on every screen, saved nothing
    elif ! grep -q "^1;$b;" data/save_ongoing.txt 2>/dev/null; then
      lost=$((lost+1))
    fi
  done
  errs=$((errs + $(cat o1.txt o2.txt | grep -c "Replace failed\|File exists")))
done
echo "rounds 10, 20 copies: progress lost $lost, copies that saved nothing and said so $told, failed saves logged $errs"
