#!/usr/bin/env bash
# Whole-process benchmark under Xvfb (Mesa's software OpenGL): CPU of the game next to a bare SDL
# window on the same renderer (bench/bare_window.cpp), both running side by side on one X server,
# over 10 s of: the idle main menu, an idle game, a scripted drag; then the time from launch to an
# interactive main menu (bench/start_time_bench.sh). CPU is percent of one core (user + system,
# /proc/PID/stat); the X server's own share is shown apart.
# Usage: bench/window_cpu_bench.sh [build/tessera] [build/bench/bare_window]
set -euo pipefail
bin=${1:-build/tessera}
bare=${2:-$(dirname "$bin")/bench/bare_window}
seconds=${SECONDS_PER_CASE:-10}
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
    for p in $(jobs -p); do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# Percent of one core used by each pid over `seconds`.
measure() {
    local before=() after=() p
    for p in "$@"; do before+=("$(ticks "$p")"); done
    sleep "$seconds"
    local i=0 out=""
    for p in "$@"; do
        after=$(ticks "$p")
        out+="$(awk -v a="${before[$i]}" -v b="$after" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / s }') "
        i=$((i + 1))
    done
    echo "$out"
}

# A returning player's profile: the consent screen accepted (a start shows the loading screen and
# then the main menu) and the tutorials done, so that the menu's pointer does not move and a mode
# starts a plain game. The store is SQLite; python3 writes the one setting.
printf 'mode MatchLine\n' > "$work/first.txt"
"$bin" --headless --script "$work/first.txt" --data-dir "$work/data" --seed 1 > /dev/null 2>&1
python3 - "$work/data/tessera.db" <<'PY'
import sqlite3, sys
steps = "TUT_MAINMENU_DODU_ZEVUZI,TUT_MAINMENU_ZEZAR_URAV,TUT_INGAME_DODUZEVUZI,TUT_INGAME_ZEZARURAV,TUT_POWERUP,"
db = sqlite3.connect(sys.argv[1])
db.execute("insert or replace into prefs(key, value) values (?, ?)", ("tut_steps", steps))
db.commit()
PY

{
    printf 'mode MatchLine\nwait 2\n'
    for i in $(seq 1 60); do printf 'drag slot %d to cell %d %d\nwait 0.1\n' $((i % 3)) $((2 + i % 5)) $((3 + i % 3)); done
} > "$work/drag.txt"
printf 'mode MatchLine\nwait 600\n' > "$work/game.txt"

"$bare" 600 > "$work/bare.log" 2>&1 &
barepid=$!
sleep 1

run_case() {  # name, settle seconds, extra arguments
    local name=$1 settle=$2
    shift 2
    cp -r "$work/data" "$work/data-$name"
    "$bin" --data-dir "$work/data-$name" --seed 1 "$@" > "$work/$name.log" 2>&1 &
    local pid=$!
    sleep "$settle"
    read -r game barecpu x <<< "$(measure "$pid" "$barepid" "$xvfb")"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$name: game ${game}% of a core, bare window ${barecpu}%, X server ${x}% (ratio $(awk -v g="$game" -v b="$barecpu" 'BEGIN { printf "%.2f", (b > 0 ? g / b : 0) }'))"
}
run_case idle_main_menu 3
run_case idle_game 5 --script "$work/game.txt"
run_case scripted_drag 4 --script "$work/drag.txt"

# Start to interactive main menu, on the same X server.
BENCH_DISPLAY=$display "$(dirname "$0")/start_time_bench.sh" "$bin" "$bare" 5
