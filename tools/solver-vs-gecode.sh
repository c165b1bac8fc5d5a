#!/usr/bin/env bash
# Our exact solver beside the Gecode peer on the same boards, per board size: median, p99 and
# max time per board and the boards left undecided within the time limit. Options go to
# `solver_bench sizes` (--sizes 10,15,20 --boards K --limit-ms MS --unique --seed S).
# The peer is built only when Gecode is installed (Debian: libgecode-dev); it is a yardstick
# here, never part of the game's build or tests. GECODE_PEER names its source file.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/release/bench/solver_bench
peer_source=${GECODE_PEER:-/work/shared/peers/gecode_kakuro.cpp}
out=build/release/solver-vs-gecode
peer=$out/gecode_kakuro

if [[ ! -x $bench ]]; then
    echo "no $bench: build the release preset first" >&2
    exit 2
fi
limit_ms=10000
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
    if [[ ${args[i]} == --limit-ms && $((i + 1)) -lt ${#args[@]} ]]; then
        limit_ms=${args[i + 1]}
    fi
done
rm -rf "$out"
mkdir -p "$out"

have_gecode=0
if [[ -f /usr/include/gecode/int.hh && -f $peer_source ]]; then
    g++ -O2 -std=c++17 "$peer_source" -o "$peer" \
        -lgecodesearch -lgecodeint -lgecodekernel -lgecodesupport -lgecodeminimodel
    have_gecode=1
else
    echo "Gecode or the peer's source ($peer_source) is missing: our figures only" >&2
fi

"$bench" sizes --out "$out" "$@"

# Each board on its own run of the peer, so that the same time limit stops it.
run_peer() {
    local board_file=$1 results=$2 seconds
    seconds=$(awk -v ms="$limit_ms" 'BEGIN { printf "%.3f", ms / 1000 }')
    : >"$results"
    while IFS= read -r line; do
        local name
        name=$(cut -d';' -f1,2 <<<"$line" | tr ';' ' ')
        if ! timeout "$seconds" "$peer" <<<"$line" >>"$results"; then
            echo "$name undecided" >>"$results"
        fi
    done <"$board_file"
}

# "median p99 max undecided" of a results file (difficulty board solutions microseconds nodes),
# in milliseconds over every board, an undecided one as over the limit; p99 by nearest rank.
summary() {
    awk '{ print $3 == "undecided" ? "inf" : $4 / 1000 }' \
        "$1" | sort -g | awk -v limit="$limit_ms" -v u="$(grep -c ' undecided$' "$1" || true)" '
        function show(x) { return x == "inf" ? ">" limit : sprintf("%.3f", x) }
        { v[NR] = $1 }
        END {
            m = int((NR + 1) / 2); r = int((NR * 99 + 99) / 100)
            printf "%10s %10s %10s %9d", show(v[m]), show(v[r]), show(v[NR]), u
        }'
}

# Boards that both decided with different counts (0, 1, or 2 and more).
disagreements() {
    awk 'NR == FNR { ours[$2] = $3; next }
        $3 != "undecided" && ($2 in ours) && ours[$2] != "undecided" {
            a = ours[$2] > 1 ? 2 : ours[$2]; b = $3 > 1 ? 2 : $3; if (a != b) n++ }
        END { print n + 0 }' "$1" "$2"
}

echo
printf '%5s | %-42s | %-42s | %s\n' "" "ours: ms per board" "Gecode: ms per board" ""
printf '%5s | %10s %10s %10s %9s | %10s %10s %10s %9s | %s\n' size median p99 max undecided \
    median p99 max undecided "counts differ"
for board_file in "$out"/boards_*[0-9].txt; do
    size=${board_file##*boards_}
    size=${size%.txt}
    ours=$(summary "$out/boards_${size}_ours.txt")
    if ((have_gecode)); then
        run_peer "$board_file" "$out/boards_${size}_gecode.txt"
        theirs=$(summary "$out/boards_${size}_gecode.txt")
        differ=$(disagreements "$out/boards_${size}_ours.txt" "$out/boards_${size}_gecode.txt")
    else
        theirs=$(printf '%10s %10s %10s %9s' - - - -)
        differ=-
    fi
    echo "$size $ours $theirs $differ"
done | sort -n | while read -r size a b c d e f g h differ; do
    printf '%5s | %10s %10s %10s %9s | %10s %10s %10s %9s | %s\n' "$size" "$a" "$b" "$c" "$d" \
        "$e" "$f" "$g" "$h" "$differ"
done
