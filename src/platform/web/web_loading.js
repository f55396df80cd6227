// The page's loading (emcc --pre-js). The splash's files (its pictures, the effects and a face of
// the few glyphs its texts hold: the page's .data) come before the game starts; the whole face
// and the music later scenes need (TORUMERIKA.laterFiles, written by cmake/web.cmake) are fetched
// once the splash's first frame is up, the face first, then one track after the other in the
// order the game first plays them, so they never hold that frame back. The whole face takes the
// splash face's place when it is here, and every text is drawn again with it. A sound the game loads before its file is here waits for it (web_audio.cpp); a play
// asked for meanwhile starts when it arrives, and the page's trace says so.
//
// The page's trace ("page-trace {...}" lines in the console) is the page's own, beside the game's
// ("trace {...}"): what it says depends on the network, so it is never part of the game's trace,
// which the desktop's runner repeats line for line.
//
// A bar over the canvas shows the bytes in, from the page's start until every file is here.
TORUMERIKA.loading = {
  arrived: new Map(),  // a file's path in the page's files -> its bytes
  waiting: new Map(),  // a file's path -> what waits for its bytes
  settled: 0,          // later files fetched or failed
  laterIn: 0,          // their bytes in so far
  data: {loaded: 0, total: 0},
  gameStarted: false,
  notes: [],

  comesLater: function (path) {
    return TORUMERIKA.laterFiles.some((file) => file.path === path);
  },

  // Calls back with the file's bytes once they are here (at once when they are); never when the
  // file could not be fetched.
  whenHere: function (path, callback) {
    const loading = TORUMERIKA.loading;
    if (loading.arrived.has(path)) return callback(loading.arrived.get(path));
    if (!loading.waiting.has(path)) loading.waiting.set(path, []);
    loading.waiting.get(path).push(callback);
  },

  note: function (event, fields) {
    const line = JSON.stringify(Object.assign({frame: TORUMERIKA.frame, event: event}, fields));
    TORUMERIKA.loading.notes.push(line);
    console.log("page-trace " + line);
  },

  // The splash's first frame is up (web_page.cpp): the later files come now.
  firstFrame: function () {
    const loading = TORUMERIKA.loading;
    loading.gameStarted = true;
    if (loading.data.total > 0) loading.data.loaded = loading.data.total;
    loading.showProgress();
    TORUMERIKA.offline.keep();
    TORUMERIKA.laterFiles.reduce((previous, file) => previous.then(() => loading.fetchOne(file)),
                                 Promise.resolve());
  },

  fetchOne: async function (file) {
    const loading = TORUMERIKA.loading;
    let inSoFar = 0;
    try {
      const response = await fetch(file.url);
      if (!response.ok) throw new Error("the server answered " + response.status);
      const reader = response.body.getReader();
      const chunks = [];
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        chunks.push(value);
        inSoFar += value.length;
        loading.laterIn += value.length;
        loading.showProgress();
      }
      const bytes = new Uint8Array(inSoFar);
      let at = 0;
      for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
      }
      if (file.path === TORUMERIKA.wholeFontFile) {
        await loading.useWholeFace(bytes);
      } else {
        FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf("/")));
        FS.writeFile(file.path, bytes);
      }
      loading.arrived.set(file.path, bytes);
      const waiting = loading.waiting.get(file.path) || [];
      loading.waiting.delete(file.path);
      for (const callback of waiting) callback(bytes);
    } catch (error) {
      console.warn("torumerika: " + file.url + " could not be fetched; it stays silent: " +
                   error.message);
      // The bar counts the file as in, so that it still ends.
      loading.laterIn += file.bytes - inSoFar;
    }
    loading.settled += 1;
    loading.showProgress();
  },

  // The whole face takes the splash face's place; the texts drawn so far are drawn again with it.
  useWholeFace: async function (bytes) {
    const face = new FontFace(TORUMERIKA.fontFamily, bytes);
    await face.load();
    document.fonts.add(face);
    if (TORUMERIKA.splashFace) document.fonts.delete(TORUMERIKA.splashFace);
    TORUMERIKA.splashFace = null;
    TORUMERIKA.faceGeneration += 1;
  },

  showProgress: function () {
    const loading = TORUMERIKA.loading;
    const bar = document.getElementById("loading");
    if (!bar) return;
    const files = TORUMERIKA.laterFiles;
    if (loading.gameStarted && loading.settled === files.length) {
      bar.hidden = true;
      return;
    }
    const laterTotal = files.reduce((sum, file) => sum + file.bytes, 0);
    const total = loading.data.total + laterTotal;
    const done = total > 0 ? Math.min(1, (loading.data.loaded + loading.laterIn) / total) : 0;
    const percent = Math.floor(done * 100);
    bar.setAttribute("aria-valuenow", String(percent));
    document.getElementById("loading-fill").style.width = percent + "%";
  },
};

// The page's .data comes in with emscripten's status lines: "Downloading data... (LOADED/TOTAL)".
(function () {
  const say = Module.setStatus;
  Module.setStatus = function (text) {
    const counts = /^Downloading data\.\.\. \((\d+)\/(\d+)\)/.exec(text);
    if (counts) {
      TORUMERIKA.loading.data.loaded = Number(counts[1]);
      TORUMERIKA.loading.data.total = Number(counts[2]);
      TORUMERIKA.loading.showProgress();
    }
    if (say) say(text);
  };
})();
