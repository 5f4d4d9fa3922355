#!/bin/bash
# Every entry point and option the README lists, run as a player or developer would type it:
# the command, its exit code and one fact of its output. A README claim cannot break silently.
#   readme_cli.test.sh path/to/tessera
set -u
TESSERA=${1:?usage: readme_cli.test.sh path/to/tessera}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/tessera-cli-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME="$WORK/xdg"
failures=0

# check NAME EXPECTED_RC GREP_PATTERN -- COMMAND...   (the pattern is looked for in stdout+stderr)
check() {
    local name=$1 want=$2 pattern=$3
    shift 4
    local out="$WORK/out.txt"
    "$@" >"$out" 2>&1
    local rc=$?
    if [ "$rc" != "$want" ]; then
        echo "FAIL $name: exit code $rc, expected $want"; tail -5 "$out"; failures=$((failures + 1)); return
    fi
    if ! grep -Eq -- "$pattern" "$out"; then
        echo "FAIL $name: output lacks /$pattern/"; tail -5 "$out"; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

check "--help" 0 "--headless" -- "$TESSERA" --help
check "--headless --frames N" 0 "ran 30 frames" -- "$TESSERA" --headless --frames 30 --data-dir "$WORK/d1"

check "--screenshot out.png" 0 "screenshot written" -- "$TESSERA" --screenshot "$WORK/shot.png" --data-dir "$WORK/d2"
if ! file "$WORK/shot.png" | grep -q "PNG image data, 1080 x 1920"; then
    echo "FAIL --screenshot: $WORK/shot.png is not a 1080 x 1920 PNG"; failures=$((failures + 1))
fi

check "--seed N --data-dir DIR" 0 "seed 4242 data $WORK/d3" -- "$TESSERA" --headless --frames 5 --seed 4242 --data-dir "$WORK/d3"
[ -f "$WORK/d3/tessera.db" ] || { echo "FAIL --data-dir: no store in $WORK/d3"; failures=$((failures + 1)); }

check "--autoplay N --mode Match3 --seed S" 0 '"summary":true,"games":2,"mode":"Match3"' -- \
    "$TESSERA" --autoplay 2 --mode Match3 --seed 7 --data-dir "$WORK/d4"
lines=$(grep -c '"game":' "$WORK/out.txt")
[ "$lines" = 2 ] || { echo "FAIL --autoplay: $lines game lines, expected 2"; failures=$((failures + 1)); }

check "--autoplay N --churn --commit-log" 0 "^commit " -- \
    "$TESSERA" --autoplay 1 --churn --commit-log --seed 3 --data-dir "$WORK/d5"

# A game left by the end of a script is kept (closing the app saves as pausing does) and the
# store shows it.
printf 'tutorials skip\nmode MatchLine\nwait 3\ndeal 10:0:4 10:0:4 10:0:4\ndrag slot 0 to cell 5 2\nwait 1\ndump\n' >"$WORK/play.txt"
check "--script FILE" 0 '"mode":"MatchLine".*"score":5' -- "$TESSERA" --headless --script "$WORK/play.txt" --data-dir "$WORK/d6"
check "--dump-store" 0 "^MatchLine \{" -- "$TESSERA" --dump-store --data-dir "$WORK/d6"

# The bot's two games, as the analytics report counts them from the file of that run.
check "--analytics-report" 0 "match3 +games 2 " -- "$TESSERA" --analytics-report --data-dir "$WORK/d4"
check "--analytics-report FILE" 0 "game_over +2$" -- "$TESSERA" --analytics-report "$WORK/d4/analytics.jsonl"
check "--no-analytics" 0 "analytics is off" -- "$TESSERA" --headless --frames 5 --no-analytics --data-dir "$WORK/d10"
[ ! -e "$WORK/d10/analytics.jsonl" ] || { echo "FAIL --no-analytics: an analytics file was written"; failures=$((failures + 1)); }

# A new data folder starts in the system's language.
check "LANGUAGE=ja" 0 '"language":"Japanese"' -- env LANGUAGE=ja "$TESSERA" --headless --frames 5 --dump-state --data-dir "$WORK/d11"

check "--scene gallery" 0 "ran 5 frames" -- "$TESSERA" --scene gallery --headless --frames 5 --data-dir "$WORK/d7"
check "--scene gallery --screenshot" 0 "screenshot written" -- \
    "$TESSERA" --scene gallery --screenshot "$WORK/gallery.png" --data-dir "$WORK/d7"

printf '{"MaxReviveCount": 4}\n' >"$WORK/remote.json"
printf 'mode Match3\nwait 1\n' >"$WORK/start.txt"
check "--remote-config FILE --dump-state" 0 '"revivesLeft":4' -- \
    "$TESSERA" --headless --remote-config "$WORK/remote.json" --script "$WORK/start.txt" --dump-state --data-dir "$WORK/d8"

printf 'frames 1000000\n' >"$WORK/long.txt"
check "--headless --max-game-time S" 5 "limit of 2 s of game time" -- \
    "$TESSERA" --headless --max-game-time 2 --script "$WORK/long.txt" --data-dir "$WORK/d9"

# The ad network: no fill leaves no video after the loads; a slow load has none yet, then one.
printf 'mode Match3\nwait 3\ndump\n' >"$WORK/ads.txt"
check "--ads nofill" 0 '"videoReady":false' -- "$TESSERA" --headless --ads nofill --script "$WORK/ads.txt" --data-dir "$WORK/d12"
check "--ads fill" 0 '"videoReady":true' -- "$TESSERA" --headless --ads fill --script "$WORK/ads.txt" --data-dir "$WORK/d10"
check "--ads bogus" 2 "--ads must be fill, nofill or fail" -- "$TESSERA" --headless --ads bogus --frames 1 --data-dir "$WORK/d12"
printf 'mode Match3\nwait 1\ndump\nwait 4\ndump\n' >"$WORK/slow.txt"
check "--ad-load-seconds S" 0 '"videoReady":false.*' -- "$TESSERA" --headless --ad-load-seconds 3 --script "$WORK/slow.txt" --data-dir "$WORK/d11"
grep -q '"videoReady":true' "$WORK/out.txt" || { echo "FAIL --ad-load-seconds: the video never loaded"; failures=$((failures + 1)); }

# The calendar: a given start, moved a day on by a script line; a date that does not exist refused.
printf 'clock shift 86400\ndump\n' >"$WORK/clock.txt"
check "--clock TIME" 0 '"clock":"2026-12-25T18:30:00Z"' -- \
    "$TESSERA" --headless --clock 2026-12-24T18:30:00Z --script "$WORK/clock.txt" --data-dir "$WORK/d13"
check "--clock bogus" 2 "--clock must be a UTC time" -- "$TESSERA" --headless --clock 2026-02-30T00:00Z --frames 1 --data-dir "$WORK/d13"

# The make targets: what they would run (a dry run; the real runs take minutes).
check "make play" 0 "/tessera$" -- make -n -s -C "$SRC" play
check "make test" 0 "ctest" -- make -n -s -C "$SRC" test
check "make bench" 0 "benchmark_min_time" -- make -n -s -C "$SRC" bench
check "make debug" 0 "TESSERA_SANITIZE=ON" -- make -n -s -C "$SRC" debug
check "make fuzz" 0 "TESSERA_FUZZ=ON" -- make -n -s -C "$SRC" fuzz
# What make fuzz compiles is checked for real by tests/fuzz/: the fuzz_replay tests build each entry
# point, and fuzz_sources.clang_syntax puts every file of the fuzz programs through clang.
# The browser build for real: tests/web/browser_game.test.sh builds it with make web, serves it with
# make web-serve and plays it in headless Chromium.
check "make web" 0 "emcmake cmake" -- make -n -s -C "$SRC" web
check "make web-serve" 0 "web_serve.py" -- make -n -s -C "$SRC" web-serve

if [ "$failures" != 0 ]; then
    echo "$failures README command(s) failed"
    exit 1
fi
echo "every README command works"
