#!/usr/bin/env bash
# Whole-process benchmark of tessera-server: for each store (SQLite, Redis with appendfsync
# always) and each seeded size, bulk-seed a fresh store, start the server on a free loopback
# port (request log to /dev/null), drive it with simulated players, and print the figures.
#   bench/server/run_server_bench.sh [BUILD_DIR] [SECONDS] [PLAYERS]
set -euo pipefail
BUILD=${1:-build}
SECONDS_EACH=${2:-15}
PLAYERS=${3:-64}
SIZES=${SIZES:-"10000 1000000"}
STORES=${STORES:-"sqlite redis"}
SERVER=$BUILD/tessera-server
LOAD=$BUILD/bench-server/tessera-server-load
WORK=$(mktemp -d /tmp/tessera-server-bench-XXXXXX)
PIDS=()
cleanup() { for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"; }
trap cleanup EXIT

cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$1/stat"; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 1 500); do (exec 3<>/dev/tcp/127.0.0.1/$1) 2>/dev/null && return 0; sleep 0.02; done; return 1; }

for size in $SIZES; do
  for store in $STORES; do
    echo "== $store, $size seeded players, $PLAYERS simulated, ${SECONDS_EACH}s"
    args=()
    redis_pid=""
    if [ "$store" = sqlite ]; then
      db=$WORK/bench-$size.db
      "$LOAD" seed --db "$db" --players "$size"
      args=(--db "$db")
    else
      rport=$(free_port)
      mkdir -p "$WORK/redis-$size"
      # Seeding is set-up, not measured: it runs without an fsync per write, then the AOF is
      # switched to fsync every write for the run.
      redis-server --port "$rport" --bind 127.0.0.1 --dir "$WORK/redis-$size" --save "" \
        --appendonly yes --appendfsync no --auto-aof-rewrite-percentage 0 --daemonize no > "$WORK/redis-$size.log" 2>&1 &
      redis_pid=$!; PIDS+=("$redis_pid")
      wait_port "$rport"
      "$LOAD" seed --redis "127.0.0.1:$rport" --players "$size"
      redis-cli -p "$rport" config set appendfsync always > /dev/null
      args=(--redis "127.0.0.1:$rport")
    fi
    "$LOAD" probe "${args[@]}" --players "$size"
    port=$(free_port)
    "$SERVER" --port "$port" --threads "$PLAYERS" --rate-address 0 --rate-session 0 "${args[@]}" > /dev/null 2>"$WORK/server.err" &
    server_pid=$!; PIDS+=("$server_pid")
    wait_port "$port"
    before_s=$(cpu_ms "$server_pid"); before_r=$( [ -n "$redis_pid" ] && cpu_ms "$redis_pid" || echo 0)
    "$LOAD" run --port "$port" --players "$PLAYERS" --seconds "$SECONDS_EACH" --seeded "$size" | tee "$WORK/run.txt"
    requests=$(sed -n 's/.*s: \([0-9]*\) requests.*/\1/p' "$WORK/run.txt")
    after_s=$(cpu_ms "$server_pid"); after_r=$( [ -n "$redis_pid" ] && cpu_ms "$redis_pid" || echo 0)
    # CPU per request says what the figures would be on an idle machine with more cores.
    echo "  cpu per request: server $(( (after_s - before_s) * 1000 / (requests > 0 ? requests : 1) )) us, redis $(( (after_r - before_r) * 1000 / (requests > 0 ? requests : 1) )) us; load average $(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores"
    kill -TERM "$server_pid"; wait "$server_pid" || true
    if [ -n "$redis_pid" ]; then kill -TERM "$redis_pid"; wait "$redis_pid" || true; fi
  done
done
