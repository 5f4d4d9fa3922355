#!/usr/bin/env bash
# Includes run one way: a folder of src/ includes only folders on a lower floor (or itself).
# The floors, lowest first, are written here and nowhere else in code:
#
#   platform -> config -> board -> game -> supply -> play -> economy -> online -> shell
#            -> services -> app
#
# config holds the vocabulary several subsystems share, so it sits right above the engine;
# app is the composition root and the only folder that knows every other one. A lower folder
# that must reach a higher one raises an event or calls an interface that app fills in.
# server is its own program and may include the engine only.
#
#   bash tests/layout/floors.test.sh             fails on an include that runs up a floor
#   bash tests/layout/floors.test.sh --report    also lists every folder pair that runs up
set -u

FLOORS=(platform config board game supply play economy online shell services app)
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)
REPORT=0
for a in "$@"; do [ "$a" = "--report" ] && REPORT=1; done

declare -A LEVEL
for i in "${!FLOORS[@]}"; do LEVEL[${FLOORS[$i]}]=$i; done
LEVEL[server]=-1  # checked separately below

bad=0
declare -A PAIRS=()
while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    rest=${rest#*:}
    inc=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$rest")
    [ -n "$inc" ] || continue
    from=${file#"$SRC"/}
    from=${from%%/*}
    to=${inc%%/*}
    [ "$to" = "$inc" ] && continue          # a file beside it
    [ -n "${LEVEL[$to]+x}" ] || continue    # not one of our folders (a library)
    [ -n "${LEVEL[$from]+x}" ] || continue
    [ "$from" = "$to" ] && continue
    if [ "$from" = server ]; then
        [ "$to" = platform ] && continue
    elif [ "$to" != server ] && [ "${LEVEL[$to]}" -lt "${LEVEL[$from]}" ]; then
        continue
    fi
    echo "upward include: ${file#"$SRC"/} includes \"$inc\" ($from may not include $to)"
    PAIRS["$from -> $to"]=$(( ${PAIRS["$from -> $to"]:-0} + 1 ))
    bad=$((bad + 1))
done < <(grep -rn --include='*.h' --include='*.cpp' '#[[:space:]]*include[[:space:]]*"' "$SRC")

if [ "$REPORT" = 1 ]; then
    echo "folder pairs that run up: ${#PAIRS[@]}"
    for p in "${!PAIRS[@]}"; do echo "  $p: ${PAIRS[$p]}"; done | sort
fi
if [ "$bad" -gt 0 ]; then
    echo "FAIL: $bad include(s) run up the floors (${FLOORS[*]})"
    exit 1
fi
echo "ok: every include runs down the floors"
