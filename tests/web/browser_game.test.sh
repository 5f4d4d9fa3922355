#!/bin/bash
# The browser build, end to end: builds it (make web, incremental), serves it on a free loopback
# port, and plays it in headless Chromium at a phone's size (play.mjs): a scripted game, a
# screenshot of the board and the HUD, then a reload that keeps coins, best score and saved game.
#   browser_game.test.sh path/to/tessera     (the desktop build beside which build-web/ is made)
# Skipped, saying why, only where emscripten, Chromium or Node.js is not installed.
set -u
TESSERA=${1:?usage: browser_game.test.sh path/to/tessera}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$(dirname "$TESSERA")" && pwd)
WEB_BUILD=${WEB_BUILD:-$SRC/build-web}
SHOTS=${TESSERA_WEB_SHOTS:-$BUILD/web-shots}

skip() { echo "SKIPPED: $1"; exit 0; }
command -v emcmake >/dev/null || skip "emscripten is not installed (make deps installs it)"
CHROMIUM=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$CHROMIUM" ] || skip "Chromium is not installed (make deps installs it)"
command -v node >/dev/null && command -v npm >/dev/null || skip "Node.js and npm are not installed"

echo "== building the page"
make -C "$SRC" --no-print-directory web BUILD="$BUILD" WEB_BUILD="$WEB_BUILD" JOBS="${JOBS:-4}" >"$BUILD/web-build.log" 2>&1 || {
    tail -30 "$BUILD/web-build.log"; echo "FAIL: make web"; exit 1; }
tail -4 "$BUILD/web-build.log"

echo "== the test's driver (playwright-core from npm, no browser download)"
DRIVER=$WEB_BUILD/test-driver
mkdir -p "$DRIVER"
cp "$SRC/tests/web/package.json" "$SRC/tests/web/package-lock.json" "$SRC/tests/web/play.mjs" "$DRIVER/"
if [ ! -d "$DRIVER/node_modules/playwright-core" ]; then
    (cd "$DRIVER" && npm ci --no-audit --no-fund --loglevel=error) || { echo "FAIL: npm ci"; exit 1; }
fi

echo "== serving (make web-serve, on a free port)"
LOG=$(mktemp /tmp/tessera-web-serve-XXXXXX)
setsid make -C "$SRC" --no-print-directory web-serve BUILD="$BUILD" WEB_BUILD="$WEB_BUILD" WEB_PORT=0 >"$LOG" 2>&1 &
SERVER=$!
trap 'kill -- -$SERVER 2>/dev/null; rm -f "$LOG"' EXIT
for _ in $(seq 600); do grep -q "^Serving" "$LOG" && break; sleep 0.1; done
URL=$(grep -o 'http://127.0.0.1:[0-9]*/tessera.html' "$LOG")
[ -n "$URL" ] || { cat "$LOG"; echo "FAIL: the page server did not start"; exit 1; }
echo "$URL"

echo "== the backend, allowing the page's origin"
ORIGIN=${URL%/tessera.html}
DATA=$(mktemp -d /tmp/tessera-web-server-XXXXXX)
"$BUILD/tessera-server" --port 0 --db "$DATA/server.db" --quiet --allow-origin "$ORIGIN" >"$DATA/server.log" 2>&1 &
BACKEND_PID=$!
trap 'kill -- -$SERVER 2>/dev/null; kill $BACKEND_PID 2>/dev/null; rm -rf "$LOG" "$DATA"' EXIT
for _ in $(seq 100); do grep -q "listening on" "$DATA/server.log" && break; sleep 0.1; done
BACKEND=$(grep -o 'http://127.0.0.1:[0-9]*' "$DATA/server.log" | head -1)
[ -n "$BACKEND" ] || { cat "$DATA/server.log"; echo "FAIL: tessera-server did not start"; exit 1; }
echo "$BACKEND allows $ORIGIN"

echo "== playing in headless Chromium"
node "$DRIVER/play.mjs" "$URL" "$CHROMIUM" "$SHOTS" "$BACKEND"
exit $?
