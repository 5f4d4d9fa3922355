#!/usr/bin/env bash
# Whole-process benchmark: headless frames per second during autoplay and peak resident memory
# after 10 and after 100 games, in each mode. Usage: bench/autoplay_bench.sh [build/tessera]
set -euo pipefail
bin=${1:-build/tessera}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for mode in MatchLine Match3; do
    for games in 10 100; do
        /usr/bin/time -v "$bin" --autoplay "$games" --mode "$mode" --seed 3 --data-dir "$data/$mode$games" \
            > "$data/out" 2> "$data/err"
        rss=$(grep "Maximum resident" "$data/err" | awk '{print $NF}')
        fps=$(tail -1 "$data/out" | sed -E 's/.*"framesPerSecond":([0-9.]+).*/\1/')
        echo "$mode games=$games frames_per_second=$fps peak_rss_kb=$rss"
    done
done
