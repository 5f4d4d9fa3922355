// The page's side of the game: the data folder in IndexedDB, the command line from the page's
// address, and the loading message.
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = [];
  // Only these words of the address reach the game, each as one argument.
  var seed = params.get("seed");
  if (seed !== null && /^[0-9]{1,20}$/.test(seed)) args.push("--seed", seed);
  if (params.has("verbose")) args.push("--verbose");
  // Development builds play a scenario given in the address (?script=... one command a line).
  var script = params.get("script");
  if (Module.tesseraDev && script !== null) {
    args.push("--script", "/tmp/scenario.txt");
    Module.tesseraScript = script;
  }
  // ... and may be pointed at a backend (?backend=http://127.0.0.1:8080&title=7E55A), which must
  // allow the page's origin.
  var backend = params.get("backend");
  if (Module.tesseraDev && backend !== null && /^https?:\/\/[A-Za-z0-9.-]+(:[0-9]{1,5})?$/.test(backend))
    args.push("--backend", backend);
  var title = params.get("title");
  if (Module.tesseraDev && title !== null && /^[A-Za-z0-9]{1,32}$/.test(title)) args.push("--title-id", title);
  Module.arguments = args;

  // The loading line under the canvas. The runtime clears it once the game runs; a message that
  // stops the game (showBlockingMessage) stays, whatever the runtime writes after it.
  var status = document.getElementById("status");
  var blocking = false;
  Module.setStatus = function (text) {
    if (!status || blocking) return;
    status.textContent = text || "";
    status.style.display = text ? "" : "none";
  };
  Module.showBlockingMessage = function (text) {
    if (!status) return;
    blocking = true;
    status.textContent = text;
    status.style.display = "";
  };
  Module.canvas = document.getElementById("canvas");

  // Writing the data folder to IndexedDB: one write at a time, another afterwards when more
  // changed meanwhile. persistIdle() tells whether everything written has reached IndexedDB.
  //
  // IndexedDB writes are asynchronous, and a page that is reloaded or closed may not live to see
  // its last one finish. So when the page is hidden, the store file is also copied to
  // localStorage (a synchronous write, whole or not at all); the copy goes once a later
  // IndexedDB write has covered it, and a copy found at start is newer than what IndexedDB holds.
  var JOURNAL = "tessera.store-journal";
  var persisting = false, again = false, generation = 0;
  Module.storeFile = null;  // set by the game when its store opens
  function clearJournal(covered) {
    try {
      var j = JSON.parse(localStorage.getItem(JOURNAL));
      if (j && j.gen <= covered) localStorage.removeItem(JOURNAL);
    } catch (e) {}
  }
  function writeJournal() {
    if (!Module.storeFile) return;
    try {
      var text = FS.readFile(Module.storeFile, { encoding: "utf8" });
      localStorage.setItem(JOURNAL, JSON.stringify({ gen: generation, file: Module.storeFile, text: text }));
    } catch (e) {
      console.error("storage: cannot keep a copy of the store in localStorage: " + e);
    }
  }
  function persist() {
    persisting = true;
    var covered = generation;
    FS.syncfs(false, function (err) {
      persisting = false;
      if (err) console.error("storage: IndexedDB refused the data folder: " + err);
      else clearJournal(covered);
      if (again) { again = false; persist(); }
    });
  }
  Module.schedulePersist = function () {
    ++generation;
    if (persisting) { again = true; return; }
    persisting = true;
    setTimeout(persist, 0);
  };
  Module.persistNow = function () {
    ++generation;
    writeJournal();
    if (persisting) { again = true; return; }
    persist();
  };
  Module.persistIdle = function () { return !persisting && !again; };
  function applyJournal() {
    try {
      var j = JSON.parse(localStorage.getItem(JOURNAL));
      if (!j || typeof j.file !== "string" || j.file.indexOf("/data/") !== 0 || typeof j.text !== "string") return;
      FS.mkdirTree(j.file.substring(0, j.file.lastIndexOf("/")));
      FS.writeFile(j.file, j.text);
      generation = j.gen;
      console.log("storage: the last save before the page went away came from localStorage");
    } catch (e) {
      console.error("storage: the copy in localStorage is unreadable; IndexedDB's store is used: " + e);
    }
  }

  // The fallback font is fetched only when a text needs it (Chinese, Japanese).
  Module.fetchFallbackFont = function (path) {
    fetch("fonts/" + path.substring(path.lastIndexOf("/") + 1))
      .then(function (r) { if (!r.ok) throw new Error("HTTP " + r.status); return r.arrayBuffer(); })
      .then(function (bytes) {
        FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
        FS.writeFile(path, new Uint8Array(bytes));
        Module._tessera_web_font_arrived(1);
      })
      .catch(function (e) {
        console.error("Font: the fallback font could not be fetched (" + e + "); some characters show as boxes");
        Module._tessera_web_font_arrived(0);
      });
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.TESSERA_ASSETS = "/assets";
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    if (Module.tesseraScript !== undefined) FS.writeFile("/tmp/scenario.txt", Module.tesseraScript);
    addRunDependency("tessera-store");
    var load = function () {
      FS.syncfs(true, function (err) {
        if (err) console.error("storage: cannot read the data folder from IndexedDB: " + err);
        applyJournal();
        removeRunDependency("tessera-store");
      });
    };
    // One tab at a time owns the data folder, as one running game does on a desktop: two would
    // write over each other's saves. The lock lasts as long as the page.
    Module.storeInUse = false;
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request("tessera-data", { ifAvailable: true }, function (lock) {
        if (!lock) {
          Module.storeInUse = true;
          removeRunDependency("tessera-store");
          return undefined;
        }
        load();
        return new Promise(function () {});
      });
    } else {
      load();
    }
  });
  Module.onRuntimeInitialized = function () { Module.setStatus(""); };
})();
