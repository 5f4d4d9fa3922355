#!/usr/bin/env bash
# Faults a player's machine can throw at the game, each checked from the outside:
#   - a full disk (a small tmpfs; skipped, saying so, where mounting is not allowed): the store
#     stays where it is, the game reads it, tells the player, and writes what was earned once
#     there is room again;
#   - a read-only store: read, never moved aside or changed;
#   - a second copy of the game on the same data folder: refused with a clear message, and a
#     killed holder leaves no stale lock;
#   - SIGTERM and a window close in the middle of a game: an orderly exit that keeps the store;
#   - --dump-store changes nothing, even on a damaged store.
#
#   bash tests/durability/faults.test.sh build/tessera
set -u

BIN=${1:?usage: $0 path/to/tessera}
WORK=$(mktemp -d)
MOUNTED=""
cleanup() {
    if [[ -n $MOUNTED ]]; then umount "$MOUNTED" 2>/dev/null || umount -l "$MOUNTED" 2>/dev/null; fi
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$(( failures + 1 )); }
pass() { echo "ok: $*"; }

stored() { "$BIN" --dump-store --data-dir "$1" 2>/dev/null | sed -n "s/^$2 //p"; }
# Files of a folder with their checksums, to see that nothing changed.
fingerprint() { (cd "$1" && find . -type f ! -name tessera.log -exec md5sum {} + | sort); }
aside() { ls "$1" 2>/dev/null | grep -c 'corrupt-'; }

# A data folder where the consent is given and a little is stored.
prepare() {
    printf 'tap AcceptButton\nwait 1\nconsole "Add Coins"\nframes 2\n' > "$WORK/prepare.txt"
    "$BIN" --headless --script "$WORK/prepare.txt" --data-dir "$1" > /dev/null 2> "$WORK/prepare.err" ||
        fail "preparing $1: $(tail -n 3 "$WORK/prepare.err")"
}

# Starts a long headless run of SCRIPT on DATA in the background (a run of minutes, far longer
# than any wait here, however fast frames get; the test ends it); sets $pid.
start_long() {
    # Emptied here, not by the background job's redirection: that one may run after
    # wait_running has already looked, and the last section's output would pass for this one's.
    : > "$WORK/long.out"
    : > "$WORK/long.err"
    "$BIN" --headless --script "$2" --data-dir "$1" --max-game-time 10000000 > "$WORK/long.out" 2> "$WORK/long.err" &
    pid=$!
}

# Waits up to 20 s for the long run to print its first dump (it holds the store by then).
wait_running() {
    for _ in $(seq 1 200); do
        [[ -s $WORK/long.out ]] && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 20 s for `stored DATA KEY` to become VALUE.
wait_stored() {
    for _ in $(seq 1 100); do
        [[ $(stored "$1" "$2") == "$3" ]] && return 0
        sleep 0.2
    done
    return 1
}

{ printf 'console "Add Coins"\nframes 5\ndump\n'; for _ in $(seq 1 100); do printf 'frames 1000000\n'; done; } > "$WORK/earn_and_stay.txt"
printf 'console "Add Coins"\nframes 5\ndump\n' > "$WORK/earn.txt"

# ---- a full disk ---------------------------------------------------------------------------
DISK=$WORK/disk
mkdir -p "$DISK"
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=3m tmpfs "$DISK" 2>/dev/null; then
    MOUNTED=$DISK
    DATA=$DISK/data
    prepare "$DATA"
    before=$(stored "$DATA" VANTOR_COINS)
    dd if=/dev/zero of="$DISK/filler" bs=64k 2>/dev/null
    sync
    start_long "$DATA" "$WORK/earn_and_stay.txt"
    wait_running || fail "full disk: the game did not start"
    dump=$(head -n 1 "$WORK/long.out")
    [[ $dump == *'"saveProblem":"Progress cannot be saved right now: the disk is full.'* ]] ||
        fail "full disk: the player is not told (${dump:0:200})"
    [[ $(aside "$DATA") == 0 ]] || fail "full disk: the store was moved aside"
    [[ $(stored "$DATA" VANTOR_COINS) == "$before" ]] || fail "full disk: the stored coins changed while the disk was full"
    rm -f "$DISK/filler"
    if wait_stored "$DATA" VANTOR_COINS $(( before + 10 )); then
        pass "full disk: the store stays, the player is told, the coins earned are written once there is room"
    else
        fail "full disk: the coins earned did not reach the store after space returned ($(stored "$DATA" VANTOR_COINS), before $before)"
    fi
    kill -TERM "$pid"; wait "$pid" 2>/dev/null
    # The folder read-only as a whole, for root too: the store is read and never changed.
    fingerprint "$DATA" > "$WORK/ro.before"
    if mount -o remount,ro "$DISK" 2>/dev/null; then
        "$BIN" --headless --script "$WORK/earn.txt" --data-dir "$DATA" > "$WORK/ro.out" 2> "$WORK/ro.err"
        status=$?
        mount -o remount,rw "$DISK"
        dump=$(head -n 1 "$WORK/ro.out")
        (( status == 0 )) || fail "read-only folder: exit $status: $(tail -n 3 "$WORK/ro.err")"
        [[ $dump == *"\"coins\":$(( before + 20 ))"* ]] || fail "read-only folder: the game did not play on the stored coins (${dump:0:160})"
        [[ $dump == *'"saveProblem":"Progress cannot be saved right now'* ]] || fail "read-only folder: the player is not told"
        fingerprint "$DATA" | diff -q - "$WORK/ro.before" > /dev/null || fail "read-only folder: files changed"
        pass "read-only folder: read, played on, left as it was"
    else
        echo "skip: read-only folder (remount not allowed here)"
    fi
    umount "$DISK" && MOUNTED=""
else
    echo "skip: full disk (mounting a small tmpfs needs root and a machine that allows it)"
fi

# ---- a read-only store file ------------------------------------------------------------------
DATA=$WORK/readonly
prepare "$DATA"
if [[ $(id -u) != 0 ]]; then
    before=$(stored "$DATA" VANTOR_COINS)
    chmod a-w "$DATA/tessera.db"
    fingerprint "$DATA" > "$WORK/rofile.before"
    "$BIN" --headless --script "$WORK/earn.txt" --data-dir "$DATA" > "$WORK/rofile.out" 2> "$WORK/rofile.err" ||
        fail "read-only file: the game did not run"
    dump=$(head -n 1 "$WORK/rofile.out")
    [[ $dump == *"\"coins\":$(( before + 10 ))"* ]] || fail "read-only file: not played on the stored coins"
    [[ $(aside "$DATA") == 0 ]] || fail "read-only file: moved aside"
    cmp -s <(fingerprint "$DATA" | grep 'tessera.db$') <(grep 'tessera.db$' "$WORK/rofile.before") || fail "read-only file: changed"
    chmod u+w "$DATA/tessera.db"
    pass "read-only file: read, played on, left as it was"
else
    echo "skip: read-only file (permissions do not stop root; the read-only folder above covers it)"
fi

# ---- a second copy of the game ---------------------------------------------------------------
DATA=$WORK/second
prepare "$DATA"
start_long "$DATA" "$WORK/earn_and_stay.txt"
holder=$pid
wait_running || fail "second copy: the first did not start"
"$BIN" --headless --frames 5 --data-dir "$DATA" > /dev/null 2> "$WORK/second.err"
status=$?
(( status != 0 )) || fail "second copy: it ran (exit 0)"
grep -q "already running with the data folder" "$WORK/second.err" || fail "second copy: no clear message: $(tail -n 2 "$WORK/second.err")"
kill -KILL "$holder"; wait "$holder" 2>/dev/null
"$BIN" --headless --frames 5 --data-dir "$DATA" > /dev/null 2> "$WORK/third.err" ||
    fail "after the holder was killed, the game did not start: $(tail -n 2 "$WORK/third.err")"
pass "second copy: refused while the first runs; a killed first leaves no stale lock"

# ---- SIGTERM in the middle of a game ---------------------------------------------------------
DATA=$WORK/sigterm
prepare "$DATA"
printf 'tutorials skip\nmode Match3\nwait 2\ndrag slot 0 to cell 4 4\nwait 1\ndump\nframes 1000000\n' > "$WORK/midgame.txt"
start_long "$DATA" "$WORK/midgame.txt"
wait_running || fail "SIGTERM: the game did not start"
kill -TERM "$pid"
wait "$pid"
status=$?
(( status == 0 )) || fail "SIGTERM: exit $status: $(tail -n 3 "$WORK/long.err")"
grep -q "quitting as when the window closes" "$WORK/long.err" || fail "SIGTERM: not an orderly quit"
score=$(grep -o '"highScore":[0-9]*' "$WORK/long.out" | head -n 1 | cut -d: -f2)
[[ $(stored "$DATA" HIGHSCORE) =~ ^[0-9]+$ ]] || fail "SIGTERM: the high score is not stored"
[[ $(aside "$DATA") == 0 ]] || fail "SIGTERM: the store was moved aside"
pass "SIGTERM mid-game: an orderly exit, the store intact${score:+ (high score $score)}"

# ---- the window closed in the middle of a game -------------------------------------------------
if command -v xvfb-run > /dev/null; then
    DATA=$WORK/window
    prepare "$DATA"
    printf 'tutorials skip\nmode MatchLine\nwait 2\ndrag slot 0 to cell 4 4\nwait 1\napp close\nwait 30\n' > "$WORK/close.txt"
    SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a "$BIN" --script "$WORK/close.txt" --data-dir "$DATA" > "$WORK/window.out" 2> "$WORK/window.err"
    status=$?
    (( status == 0 )) || fail "window close: exit $status: $(tail -n 3 "$WORK/window.err")"
    grep -q "host: window" "$WORK/window.err" || echo "note: no window could be opened; the close ran headless"
    [[ $(aside "$DATA") == 0 ]] || fail "window close: the store was moved aside"
    "$BIN" --headless --frames 5 --data-dir "$DATA" > /dev/null 2>&1 || fail "window close: the game does not start again"
    pass "window close mid-game: an orderly exit"
else
    echo "skip: window close (no xvfb-run)"
fi

# ---- --dump-store changes nothing ------------------------------------------------------------
DATA=$WORK/damaged
mkdir -p "$DATA"
head -c 8192 /dev/urandom > "$DATA/tessera.db"
fingerprint "$DATA" > "$WORK/damaged.before"
"$BIN" --dump-store --data-dir "$DATA" > /dev/null 2>&1
fingerprint "$DATA" | diff -q - "$WORK/damaged.before" > /dev/null || fail "--dump-store changed a damaged store"
[[ $(aside "$DATA") == 0 ]] || fail "--dump-store moved a damaged store aside"
pass "--dump-store leaves even a damaged store as it is"

(( failures == 0 )) || { echo "faults: $failures failed"; exit 1; }
echo "faults: all passed"
