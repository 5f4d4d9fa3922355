#!/usr/bin/env bash
# Kill at a random moment, restart, check nothing the player owns was lost.
#
# Each round starts an autoplay session that also goes to the background and earns and spends
# coins and power-up uses (--churn), printing a line for every write of the player's data as it
# completes (--commit-log). The session is killed with SIGKILL at a random moment. Then:
#   - the store (tessera --dump-store) must hold, for the coins and the profile, the value of
#     the last completed write or of a write that was under way at the kill; each high score at
#     least its last written value; a saved game, if there is one, well-formed with its members;
#   - a fresh start of the game (on a copy of the data) must read the same coins and power-up
#     uses.
# What the store holds after a round is the baseline of the next one.
#
#   bash tests/durability/kill_restart.test.sh build/tessera
#   TESSERA_KILL_ROUNDS=200 bash tests/durability/kill_restart.test.sh build/tessera
#   TESSERA_KILL_SEED=N replays the same kill times and game seeds.
set -u

BIN=${1:?usage: $0 path/to/tessera}
ROUNDS=${TESSERA_KILL_ROUNDS:-6}
SEED=${TESSERA_KILL_SEED:-$(( $(date +%s) % 32768 ))}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
DATA=$WORK/data
RANDOM=$SEED

fail() {
    echo "FAIL (round $round, seed $SEED): $*"
    echo "--- last lines of the session's commit log:"
    tail -n 8 "$WORK/log" 2>/dev/null
    echo "--- store:"
    cut -c1-300 "$WORK/store" 2>/dev/null
    [[ -n ${state:-} ]] && echo "--- the game's state: ${state:0:600}"
    local keep=${TMPDIR:-/tmp}/tessera-durability-$SEED-$round
    rm -rf "$keep" && cp -r "$DATA" "$keep" 2>/dev/null && echo "--- the data is kept in $keep"
    exit 1
}

# The value of KEY in a --dump-store output ("absent", "unreadable" or compact JSON).
stored() { sed -n "s/^$1 //p" "$WORK/store"; }
# A profile or an inventory object as sorted "KEY=USES" words.
profile_uses() {
    grep -o '"key":"[^"]*","useageLeft":-\?[0-9]*' <<<"$1" | sed 's/"key":"\([^"]*\)","useageLeft":/\1=/' | sort | tr '\n' ' '
}
profile_keys() { profile_uses "$1" | sed 's/=[-0-9]*//g'; }
inventory_uses() {
    grep -o '"inventory":{[^}]*}' <<<"$1" | sed 's/^"inventory"://' | grep -o '"[^"]*":-\?[0-9]*' |
        sed 's/"\([^"]*\)":/\1=/' | sort | tr '\n' ' '
}

# Baselines: what the store held after the previous round.
coins_base=absent
declare -A high_base=([HIGHSCORE]=absent [MATCH_LINE_HIGHSCORE]=absent)
profile_base=absent
kills=0

echo "durability: $ROUNDS rounds, seed $SEED"
for (( round = 1; round <= ROUNDS; round++ )); do
    modes=(MatchLine Match3)
    mode=${modes[$(( RANDOM % 2 ))]}
    game_seed=$(( RANDOM * 32768 + RANDOM ))
    # 0.05 s to 1.5 s into the session: start-up, the first load and seeding, and play.
    delay=$(printf '%d.%03d' $(( RANDOM % 2 )) $(( RANDOM % 1000 )))
    [[ $delay == 0.0[0-4]* ]] && delay=0.05

    "$BIN" --headless --autoplay 1000 --mode "$mode" --seed "$game_seed" --data-dir "$DATA" --churn --commit-log \
        > "$WORK/log" 2> "$WORK/err" &
    pid=$!
    sleep "$delay"
    if kill -KILL "$pid" 2>/dev/null; then kills=$(( kills + 1 )); fi
    wait "$pid" 2>/dev/null

    # What the session reported, in order. A line cut short by the kill is not read (read fails on
    # it), which is safe: what it would have reported is covered by the write line before it.
    coins_commit="" coins_pending=""
    declare -A high_commit=()
    declare -A profile_written=()
    profile_commit="" profile_failed=""
    while IFS= read -r line; do
        read -r verb key rest <<<"$line"
        case "$verb $key" in
            "write VANTOR_COINS") coins_pending=$rest ;;
            "commit VANTOR_COINS") coins_commit=$rest; coins_pending="" ;;
            "commit HIGHSCORE"|"commit MATCH_LINE_HIGHSCORE") high_commit[$key]=$rest ;;
            "write USER_PROFILE") profile_written[${rest%% *}]=${rest#* } ;;
            "commit USER_PROFILE") profile_commit=$rest ;;
            "failed USER_PROFILE") profile_failed=$rest ;;
        esac
    done < "$WORK/log"
    [[ -z $profile_failed ]] || fail "the profile save $profile_failed failed"

    # A kill before the first session opened its store leaves no store at all, which is right
    # only when nothing was ever written (the report refuses a store that is not there).
    if [[ ! -e $DATA/tessera.db ]]; then
        [[ -z $coins_commit && ${#high_commit[@]} -eq 0 && -z $profile_commit && $coins_base == absent ]] ||
            fail "the store is gone although writes were reported"
        unset high_commit profile_written
        continue
    fi
    "$BIN" --dump-store --data-dir "$DATA" > "$WORK/store" 2> "$WORK/store.err" || fail "--dump-store failed: $(cat "$WORK/store.err")"

    # Coins: the last completed write (else the baseline), or the write under way.
    coins=$(stored VANTOR_COINS)
    expected=${coins_commit:-$coins_base}
    if [[ $coins != "$expected" && ( -z $coins_pending || $coins != "$coins_pending" ) ]]; then
        fail "coins: stored $coins, last written $expected, under way '${coins_pending}'"
    fi

    # High scores only rise: at least the last written value (else the baseline).
    for key in HIGHSCORE MATCH_LINE_HIGHSCORE; do
        value=$(stored $key)
        floor=${high_commit[$key]:-${high_base[$key]}}
        if [[ $floor != absent ]]; then
            [[ $value =~ ^[0-9]+$ ]] && (( value >= floor )) || fail "$key: stored $value, last written $floor"
        fi
        high_base[$key]=$value
    done

    # Profile: the last completed save (else the baseline), or any save queued after it.
    profile=$(stored USER_PROFILE)
    ok=0
    base=$profile_base
    [[ -n $profile_commit ]] && base=${profile_written[$profile_commit]}
    [[ $profile == "$base" ]] && ok=1
    for seq in "${!profile_written[@]}"; do
        if [[ -z $profile_commit ]] || (( seq > profile_commit )); then
            [[ $profile == "${profile_written[$seq]}" ]] && ok=1
        fi
    done
    (( ok )) || fail "profile: stored $profile, last saved $base"
    # Once seeded, the profile keeps its items: no save may replace it with a shorter or empty one.
    if [[ $profile_base == \{* ]]; then
        [[ $(profile_keys "$profile") == "$(profile_keys "$profile_base")" ]] || fail "profile items changed: $profile after $profile_base"
    fi

    # Saved games: absent, or well-formed with every member.
    for key in MatchLine Match3; do
        value=$(stored $key)
        [[ $value == absent ]] && continue
        [[ $value == unreadable ]] && fail "the saved game $key is not JSON"
        for member in '"pentoUnitDatas":\[' '"Score":[0-9]' '"RotateUsesLeft":-\?[0-9]' \
                      '"NumOfpentominoClearTriggerCount":[0-9]' '"CoinsCollected":[0-9]'; do
            grep -q "$member" <<<"$value" || fail "the saved game $key lacks $member"
        done
        squares=$(grep -o '"gridUnitData":{"indexX":[0-9]*,"indexY":[0-9]*}' <<<"$value" | wc -l)
        colours=$(grep -o '"pentominoColor":[1-6]' <<<"$value" | wc -l)
        marks=$(grep -o '"COLLECTABLE":"\(NONE\|ROTATE\|COIN\|STAR\)"' <<<"$value" | wc -l)
        (( squares == colours && squares == marks )) || fail "the saved game $key has malformed squares"
    done

    # The game itself reads the same, on a copy so the check leaves the data as the kill did.
    state=""
    rm -rf "$WORK/check" && cp -r "$DATA" "$WORK/check" 2>/dev/null || mkdir -p "$WORK/check"
    for frames in 30 600; do
        "$BIN" --headless --frames $frames --data-dir "$WORK/check" --dump-state > "$WORK/state" 2> "$WORK/state.err"
        status=$?
        state=$(tail -n 1 "$WORK/state")
        (( status == 0 )) || fail "the game did not start again cleanly (exit $status): $(tail -n 5 "$WORK/state.err")"
        [[ $state == *'"inventory":{'* || $profile == absent ]] && break
    done
    if [[ $coins != absent ]]; then
        [[ $state == *"\"coins\":$coins,"* || $state == *"\"coins\":$coins}"* ]] || fail "the game reads other coins than stored $coins"
    fi
    if [[ $profile == \{* ]]; then
        [[ $(inventory_uses "$state") == "$(profile_uses "$profile")" ]] ||
            fail "the game reads uses '$(inventory_uses "$state")', stored '$(profile_uses "$profile")'"
    fi

    if [[ -n ${TESSERA_KILL_VERBOSE:-} ]]; then
        echo "round $round: $mode seed $game_seed killed after ${delay}s; coins $coins, high scores" \
             "${high_base[HIGHSCORE]}/${high_base[MATCH_LINE_HIGHSCORE]}, uses $(profile_uses "$profile")," \
             "saved games $( [[ $(stored MatchLine) == absent ]] || echo -n MatchLine ) $( [[ $(stored Match3) == absent ]] || echo -n Match3 )"
    fi
    coins_base=$coins
    profile_base=$profile
    unset high_commit profile_written
done

# A game restored from its saved record and then killed: the record must still be there, so
# the next start restores the same game again.
round=restore
RDATA=$WORK/restore
printf 'tap AcceptButton\nwait 1\ntutorials skip\nmode MatchLine\nwait 2\ndrag slot 0 to cell 4 4\nwait 1\napp background\nframes 2\n' \
    > "$WORK/save.txt"
"$BIN" --headless --seed 1 --script "$WORK/save.txt" --data-dir "$RDATA" > /dev/null 2> "$WORK/err" ||
    fail "saving a game to restore: $(tail -n 3 "$WORK/err")"
"$BIN" --dump-store --data-dir "$RDATA" > "$WORK/store" 2> /dev/null
record=$(stored MatchLine)
[[ $record == \{* ]] || fail "no saved game to restore ($record)"
printf 'mode MatchLine\nwait 2\ndump\nframes 1000000\n' > "$WORK/restore.txt"
# Emptied before the start: the loop below must not take the last round's log for this run's.
: > "$WORK/log"
"$BIN" --headless --script "$WORK/restore.txt" --data-dir "$RDATA" --max-game-time 100000 > "$WORK/log" 2> "$WORK/err" &
pid=$!
for _ in $(seq 1 400); do [[ -s $WORK/log ]] && break; sleep 0.05; done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
grep -q '"score":[1-9]' "$WORK/log" || fail "the saved game was not restored: $(head -c 300 "$WORK/log")"
"$BIN" --dump-store --data-dir "$RDATA" > "$WORK/store" 2> /dev/null
[[ $(stored MatchLine) == "$record" ]] || fail "killed right after the restore, the saved game is gone or changed: $(stored MatchLine | cut -c1-200)"

echo "durability: survived $kills kills in $ROUNDS rounds and a kill after a restore (seed $SEED)"
