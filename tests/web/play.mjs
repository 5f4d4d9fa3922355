// Plays the browser build in headless Chromium as a player on a phone would, through the
// scenario driver (a script in the page's address), then reloads the page and checks that the
// coins, the best score and the saved game are still there.
//
//   node play.mjs URL CHROMIUM OUT_DIR
//
// Prints the figures a release note quotes (load to main menu, frames per second while dragging)
// and writes the screenshots into OUT_DIR. Exits non-zero on the first failed check.
import { chromium } from "playwright-core";
import { mkdirSync, writeFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

const [url, executablePath, outDir, backend] = process.argv.slice(2);
if (!url || !executablePath || !outDir) {
  console.error("usage: node play.mjs URL CHROMIUM OUT_DIR [BACKEND_URL]");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

function fail(message) {
  console.error("FAIL " + message);
  process.exitCode = 1;
  throw new Error(message);
}

// A PNG (8-bit RGB or RGBA, as Chromium writes them) decoded to rows of pixels.
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString("ascii", pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6)) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = cur[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) cur.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    cur.copy(prev);
  }
  return { width, height, pixel: (x, y) => out.subarray((y * width + x) * 3, (y * width + x) * 3 + 3) };
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
const browser = await chromium.launch({
  executablePath,
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
         "--ignore-gpu-blocklist"],
});

// One visit of the page with a scenario; resolves with the dumps it printed once `until` holds.
async function visit(page, script, seed, until, extra = "") {
  const dumps = [];
  const errors = [];
  const listener = (msg) => {
    const text = msg.text();
    if (text.startsWith("{\"") && text.includes("\"frame\":")) dumps.push({ at: Date.now(), state: JSON.parse(text) });
    if (/scenario line|Aborted|RuntimeError|exception/i.test(text)) errors.push(text);
  };
  page.on("console", listener);
  page.on("pageerror", (e) => errors.push(String(e)));
  const started = Date.now();
  const address = url + "?seed=" + seed + extra + "&script=" + encodeURIComponent(script);
  await page.goto(address, { waitUntil: "load" });
  const deadline = Date.now() + 120000;
  while (!until(dumps) && errors.length === 0) {
    if (Date.now() > deadline) fail("the scenario did not finish in two minutes; dumps so far: " + dumps.length);
    await page.waitForTimeout(100);
  }
  page.off("console", listener);
  if (errors.length) fail("the page reported: " + errors.join(" | "));
  return { started, dumps };
}

// A finger on the page: down at `from`, sixty moves to `to` a frame apart, up. Counts the page's
// animation frames meanwhile (the game steps once in each).
async function touchDrag(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y, id: 1 }] });
  await page.evaluate(() => {
    window.__frames = 0;
    const count = () => { ++window.__frames; window.__counting = requestAnimationFrame(count); };
    window.__counting = requestAnimationFrame(count);
  });
  const started = Date.now();
  await touch("touchStart", from);
  for (let i = 1; i <= 60; ++i) {
    await touch("touchMove", { x: from.x + ((to.x - from.x) * i) / 60, y: from.y + ((to.y - from.y) * i) / 60 });
    await page.waitForTimeout(16);
  }
  const frames = await page.evaluate(() => { cancelAnimationFrame(window.__counting); return window.__frames; });
  const seconds = (Date.now() - started) / 1000;
  await touch("touchEnd", to);
  return { frames, seconds, fps: frames / seconds };
}

try {
  const context = await browser.newContext(phone);
  // A loaded machine (the test shares it with the rest of the suite) can take longer than the
  // driver's 30 s default to load and compile the page; the checks below have their own limits.
  context.setDefaultTimeout(120000);
  context.setDefaultNavigationTimeout(120000);
  const page = await context.newPage();

  // The first visit: the first screen, then a game of MatchLine with pieces dragged by the
  // scenario, then one dragged by a finger on the page (the browser's own touch events).
  const game = [
    "frames 1", "dump",
    "tutorials skip", "mode MatchLine", "wait 2",
    "drag slot 0 to cell 0 0", "wait 1",
    "drag slot 1 to cell 4 4", "wait 1",
    "drag slot 2 to cell 8 1", "wait 1",
    "console \"Add Coins\"", "wait 1",
    "dump", "wait 8", "dump", "wait 600",
  ].join("\n");
  let touched = null;
  const first = await visit(page, game, 7, (d) => {
    if (d.length >= 2 && !touched) touched = touchDrag(page, { x: 195, y: 600 }, { x: 296, y: 447 });
    return d.length >= 3;
  });
  const drag = await touched;
  // Sound starts with the first touch, as browsers require; the music is one of its voices.
  const audio = await page.evaluate(() => {
    const A = Module.tesseraAudio;
    return A && A.ctx ? { state: A.ctx.state, voices: Object.keys(A.voices).length } : { state: "none", voices: 0 };
  });
  if (audio.state !== "running" || audio.voices < 1) fail(`no sound after the first touch: ${JSON.stringify(audio)}`);
  console.log(`sound after the first touch: ${audio.state}, ${audio.voices} voice(s)`);
  const loadToFirstScreen = first.dumps[0].at - first.started;
  console.log(`load to the first screen: ${loadToFirstScreen} ms (screen ${JSON.stringify(first.dumps[0].state.screen)})`);
  console.log(`frames per second while a finger drags a piece: ${drag.fps.toFixed(1)} (${drag.frames} frames in ${drag.seconds.toFixed(2)} s)`);
  const played = first.dumps[1].state;
  const count = (state) => state.board.join("").replace(/\./g, "").length;
  const squares = count(played);
  if (played.mode !== "MatchLine" || squares < 5) fail(`no pieces on the board: ${JSON.stringify(played.board)}`);
  if (!(played.score > 0)) fail(`no score after placing pieces: ${played.score}`);
  if (!(played.coins > first.dumps[0].state.coins)) fail(`the coins did not grow: ${played.coins}`);
  const last = first.dumps[2].state;
  if (!(count(last) > squares)) fail(`the finger's piece did not land: ${JSON.stringify(last.board)}`);
  console.log(`played: ${count(last)} squares on the board, score ${last.score}, best ${last.highScore}, coins ${last.coins}`);

  const shot = await page.screenshot({ path: outDir + "/web_game_390x844.png" });
  const png = decodePng(shot);
  if (png.width !== 390 || png.height !== 844) fail(`screenshot is ${png.width}x${png.height}`);
  // Placed squares are saturated colours; the empty board and the page are greys and dark blues.
  let saturated = 0;
  for (let y = 0; y < png.height; y += 2) {
    for (let x = 0; x < png.width; x += 2) {
      const [r, g, b] = png.pixel(x, y);
      if (Math.max(r, g, b) - Math.min(r, g, b) > 90) ++saturated;
    }
  }
  if (saturated < 400) fail(`the screenshot shows no coloured squares (${saturated} saturated samples)`);
  // The HUD's score is light text at the top of the screen.
  let light = 0;
  for (let y = 0; y < png.height * 0.12; ++y) {
    for (let x = png.width * 0.3; x < png.width * 0.7; ++x) {
      const [r, g, b] = png.pixel(Math.floor(x), y);
      if (r > 220 && g > 220 && b > 220) ++light;
    }
  }
  if (light < 30) fail(`no score in the HUD at the top of the screenshot (${light} light pixels)`);

  // The second visit: a reload (the page is hidden and goes without another frame) keeps the
  // coins, the best score and the saved game.
  const polls = 40;
  const reload = ["frames 1", ...Array(polls).fill("dump\nframes 2"), "tutorials skip", "mode MatchLine", "wait 2", "dump",
                  "wait 600"].join("\n");
  const again = await visit(page, reload, 8, (d) => d.length >= polls + 1);
  const shown = again.dumps.find((d) => d.state.screen === "MAINMENU");
  console.log(`load to the main menu (a returning player): ${shown ? shown.at - again.started + " ms" : "not within the polls"}` +
              ` (first frame ${again.dumps[0].at - again.started} ms, screen ${JSON.stringify(again.dumps[0].state.screen)})`);
  const menu = again.dumps[polls - 1].state, resumed = again.dumps[polls].state;
  if (menu.coins !== last.coins) fail(`coins after the reload: ${menu.coins}, before: ${last.coins}`);
  // The best score is the mode's: it shows once the mode is on screen.
  if (resumed.highScore !== last.highScore || !(resumed.highScore > 0))
    fail(`best score after the reload: ${resumed.highScore}, before: ${last.highScore}`);
  if (JSON.stringify(resumed.board) !== JSON.stringify(last.board))
    fail(`the saved game did not come back: ${JSON.stringify(resumed.board)} vs ${JSON.stringify(last.board)}`);
  if (resumed.score !== last.score) fail(`score of the saved game: ${resumed.score}, was ${last.score}`);
  console.log(`after the reload: coins ${menu.coins}, best score ${resumed.highScore}, saved game with score ${resumed.score}`);
  await page.screenshot({ path: outDir + "/web_reloaded_390x844.png" });

  // A second tab of the same game: it does not open the store the first one is using.
  const second = await context.newPage();
  const secondLines = [];
  second.on("console", (m) => secondLines.push(m.text()));
  await second.goto(url + "?seed=12");
  // The message must be on screen and stay there: the runtime's own loading line must not wipe it.
  const inUseShown = () => {
    const el = document.getElementById("status");
    return el.textContent.includes("another tab") && getComputedStyle(el).display !== "none";
  };
  await second.waitForFunction(inUseShown, null, { timeout: 120000 });
  await second.waitForTimeout(500);
  if (!(await second.evaluate(inUseShown))) fail("the second tab's message went from the screen");
  if (secondLines.some((l) => l.includes("storage: /data/tessera/tessera.json")))
    fail("the second tab opened the store the first one holds");
  await second.close();
  console.log("a second tab: refused the store the first one holds");

  // A store that does not read as one is kept aside, never deleted, and the game starts afresh.
  // The damaged file arrives as the copy a hidden page leaves in localStorage, which the next
  // start puts in place of IndexedDB's; the running page must not write a copy of its own.
  await page.evaluate(() => {
    Module.storeFile = null;
    localStorage.setItem("tessera.store-journal", JSON.stringify({
      gen: 1e9, file: "/data/tessera/tessera.json", text: "{\"format\":1,\"prefs\":{\"MATCH_LINE_HIGH" }));
  });
  const damaged = await visit(page, ["frames 1", "wait 1", "dump", "wait 600"].join("\n"), 9, (d) => d.length >= 1);
  const files = await page.evaluate(() => FS.readdir("/data/tessera"));
  const aside = files.filter((f) => f.startsWith("tessera.json.corrupt-"));
  if (aside.length !== 1) fail(`the damaged store was not kept aside: ${JSON.stringify(files)}`);
  const kept = await page.evaluate((name) => FS.readFile("/data/tessera/" + name, { encoding: "utf8" }), aside[0]);
  if (!kept.includes("MATCH_LINE_HIGH")) fail(`the store kept aside is not the damaged one: ${kept}`);
  if (damaged.dumps[0].state.coins !== first.dumps[0].state.coins)
    fail(`a fresh store should start with the first coins, not ${damaged.dumps[0].state.coins}`);
  console.log(`a damaged store: kept aside as ${aside[0]}, the game started afresh`);

  // The backend through the browser's fetch: a sign-in from the page's origin, which the server
  // was told to allow, and a score posted to the leaderboard.
  if (backend) {
    const online = await visit(page, ["mode MatchLine", "wait 3", "dump", "wait 600"].join("\n"), 10,
                               (d) => d.length >= 1, "&backend=" + encodeURIComponent(backend) + "&title=7E55A");
    const state = online.dumps[0].state.online;
    if (!state || state.state !== "LOGGEDIN" || !state.playFabId)
      fail(`no sign-in through the browser: ${JSON.stringify(state)}`);
    console.log(`signed in from the page as ${state.playFabId}`);
  }
  await context.close();

  // A Japanese phone: the page fetches the fallback font when its first text needs it, and lays
  // its texts out again once it has arrived.
  const japanese = await browser.newContext({ ...phone, locale: "ja-JP" });
  japanese.setDefaultTimeout(120000);
  japanese.setDefaultNavigationTimeout(120000);
  const jaPage = await japanese.newPage();
  const fontAnswer = jaPage.waitForResponse((r) => r.url().includes("/fonts/"), { timeout: 60000 });
  await visit(jaPage, ["frames 1", "wait 1", "dump", "wait 600"].join("\n"), 11, (d) => d.length >= 1);
  const font = await fontAnswer;
  if (font.status() !== 200) fail(`the fallback font answered ${font.status()}`);
  await jaPage.waitForTimeout(1500);
  await jaPage.screenshot({ path: outDir + "/web_japanese_390x844.png" });
  console.log(`a Japanese page fetched ${new URL(font.url()).pathname} and drew its texts with it`);
  await japanese.close();
  console.log("web game: all checks passed");
} catch (e) {
  if (!process.exitCode) {
    console.error("FAIL " + e.message);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
}
