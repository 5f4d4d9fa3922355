#!/usr/bin/env bash
# Whole-process benchmark under Xvfb (Mesa's software OpenGL): the windowed start, from launch to
# the first frame on screen and to an interactive main menu ("MAINMENU is ready": the menu has
# been announced to the game and a mode button starts a game), with no backend configured and a
# profile that has accepted the consent screen. The bare SDL window (bench/bare_window.cpp) shows
# the floor: launch to its first presented frame on the same renderer. Times come from the log
# lines' millisecond stamps, so no polling delay is counted. Reports the best and the median.
# Usage: bench/start_time_bench.sh [build/tessera] [build/bench/bare_window] [runs]
set -euo pipefail
bin=${1:-build/tessera}
bare=${2:-$(dirname "$bin")/bench/bare_window}
runs=${3:-${RUNS:-9}}
work=$(mktemp -d)
own_display=""
if [ -z "${BENCH_DISPLAY:-}" ]; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    own_display=$!
    sleep 1
else
    display=$BENCH_DISPLAY
fi
cleanup() {
    for p in $(jobs -p); do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Seconds of the day of a "HH:MM:SS.fff" stamp.
seconds_of() { awk -F: '{ printf "%.6f", $1 * 3600 + $2 * 60 + $3 }' <<< "$1"; }
# Milliseconds from `start` (seconds of the day) to the stamp of the first log line matching `pattern`.
ms_to() {  # log, pattern, start
    local stamp
    stamp=$(grep -m1 -- "$2" "$1" | cut -d' ' -f1)
    [ -n "$stamp" ] || { echo "-"; return; }
    awk -v a="$3" -v b="$(seconds_of "$stamp")" 'BEGIN { d = b - a; if (d < 0) d += 86400; printf "%.0f", d * 1000 }'
}
# Waits (at most 5 s) for a line in the log, then stops the process.
run_until() {  # log, pattern, pid
    for _ in $(seq 1 500); do
        grep -q -- "$2" "$1" && break
        sleep 0.01
    done
    kill "$3" 2>/dev/null || true
    wait "$3" 2>/dev/null || true
}
stats() {  # numbers...: "best B ms, median M ms"
    printf '%s\n' "$@" | grep -v -- - | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "no runs"; exit }
        printf "best %d ms, median %d ms", v[1], v[int((NR + 1) / 2)] }'
}

printf 'mode MatchLine\n' > "$work/first.txt"
"$bin" --headless --script "$work/first.txt" --data-dir "$work/data" --seed 1 > /dev/null 2>&1

frame=() menu=() barefirst=()
for i in $(seq 1 "$runs"); do
    cp -r "$work/data" "$work/data-$i"
    start=$(seconds_of "$(date +%T.%N)")
    "$bin" --data-dir "$work/data-$i" --seed 1 --verbose > "$work/start$i.log" 2>&1 &
    run_until "$work/start$i.log" "MAINMENU is ready" $!
    frame+=("$(ms_to "$work/start$i.log" "host: first frame on screen" "$start")")
    menu+=("$(ms_to "$work/start$i.log" "MAINMENU is ready" "$start")")

    start=$(seconds_of "$(date +%T.%N)")
    "$bare" 2 > "$work/bare$i.log" 2>&1 &
    run_until "$work/bare$i.log" "first frame on screen" $!
    barefirst+=("$(ms_to "$work/bare$i.log" "first frame on screen" "$start")")
done
echo "runs: $runs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "bare window, launch to first frame:      $(stats "${barefirst[@]}")"
echo "game, launch to first frame:             $(stats "${frame[@]}")"
echo "game, launch to interactive main menu:   $(stats "${menu[@]}")  (all: ${menu[*]})"
