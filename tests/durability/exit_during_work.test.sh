#!/usr/bin/env bash
# Leaving the game while its workers are busy: a remote-configuration fetch of a large file
# (200,000 keys, about 3.5 MB) still under way, and a save still queued. Each run must end
# cleanly; under the sanitizer build (make debug) any use after free or double free fails it.
#
#   bash tests/durability/exit_during_work.test.sh build/tessera
set -u

BIN=${1:?usage: $0 path/to/tessera}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$(( failures + 1 )); }
clean_exit() {  # status, stderr file, what
    (( $1 == 0 )) || fail "$3: exit $1: $(tail -n 5 "$2")"
    if grep -qE "AddressSanitizer|LeakSanitizer|runtime error|double free|corrupted|Aborted" "$2"; then
        fail "$3: $(grep -m 3 -E "AddressSanitizer|runtime error|double free|corrupted|Aborted" "$2")"
    fi
}

DATA=$WORK/data
printf 'tap AcceptButton\nwait 1\n' > "$WORK/consent.txt"
"$BIN" --headless --script "$WORK/consent.txt" --data-dir "$DATA" > /dev/null 2>&1

awk 'BEGIN { printf "{"; for (i = 0; i < 200000; i++) printf "%s\"K%06d\":%d", (i ? "," : ""), i, i; printf "}" }' \
    > "$WORK/remote.json"

# The loading screen starts the fetch within the first frames; the run ends while it reads.
for frames in 2 3 4 5; do
    "$BIN" --headless --frames $frames --remote-config "$WORK/remote.json" --data-dir "$DATA" > /dev/null 2> "$WORK/fetch.err"
    clean_exit $? "$WORK/fetch.err" "exit during a fetch ($frames frames)"
done

# The script ends (and the app quits) right after the background save was queued.
printf 'tutorials skip\nmode Match3\nwait 2\ndrag slot 0 to cell 4 4\nwait 0.5\napp background\n' > "$WORK/save.txt"
"$BIN" --headless --seed 1 --script "$WORK/save.txt" --data-dir "$DATA" > /dev/null 2> "$WORK/save.err"
clean_exit $? "$WORK/save.err" "exit during a save"
saved=$("$BIN" --dump-store --data-dir "$DATA" 2>/dev/null | sed -n 's/^Match3 //p')
[[ $saved == \{* ]] || fail "exit during a save: the saved game is not in the store ($saved)"

(( failures == 0 )) || exit 1
echo "exit during work: all passed"
