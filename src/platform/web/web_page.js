// Set-up of the page around the game, run before the game starts (emcc --pre-js).
//   /Item     the game's pictures, music and effects (the page's .data)
//   /saved    kept in the browser's IndexedDB between visits; the ranking file lives here and
//             /Item/RankData.csv points at it
//   /game     the working folder, so the game finds ../Item/ as it does on the desktop
// The last session's journal is kept beside the ranking (/saved/last-session.replay); a journal
// named with ?replay=URL is fetched into /replay/ before the game starts.
var TORUMERIKA = {
  fontFile: "/fonts/torumerika-gothic-splash.ttf",  // the splash's few glyphs (the page's .data)
  wholeFontFile: "/fonts/torumerika-gothic.ttf",    // the whole face, fetched after the first frame
  faceGeneration: 0,  // counts the faces put in place: text drawn before is drawn again
  fontFamily: "TorumerikaGothic",
  savedFolder: "/saved",
  rankingFile: "RankData.csv",
  journalFile: "/saved/last-session.replay",
  replayUrl: new URLSearchParams(location.search).get("replay"),
  replayFile: "/replay/session.replay",
  replayError: "",
  storing: null,
  audio: null,
  frame: -1,
  frameLog: [],

  // Writes the saved folder out to IndexedDB; resolves to null or the error. Each store starts
  // once the one before it is done: two at once would race over the same database.
  store: function () {
    const sync = () => new Promise((resolve) => FS.syncfs(false, (error) => resolve(error || null)));
    TORUMERIKA.storing = (TORUMERIKA.storing || Promise.resolve(null)).then(sync);
    return TORUMERIKA.storing;
  },

  // This session's journal as it stands, ended where the game is now, so that it replays.
  // (Called straight: ccall would hand back a promise while the game's loop sleeps.)
  journalSoFar: function () {
    return UTF8ToString(Module["_torumerika_journal_so_far"]());
  },

  // Hands the journal to the player as a file.
  downloadJournal: function () {
    const text = TORUMERIKA.journalSoFar();
    if (!text) {
      document.getElementById("status").textContent = "Nothing has been recorded in this session.";
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], {type: "text/plain"}));
    link.download = "torumerika-" + new Date().toISOString().replace(/[:.]/g, "-") + ".replay";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  },

  // The ranking file's bytes as the game reads them (for tests and the curious).
  readRanking: function () {
    return Array.from(FS.readFile("/Item/" + TORUMERIKA.rankingFile));
  },

  // The sample rate in an Ogg Vorbis file's identification header; 0 when it has none. The
  // browser resamples to its own rate, and the game's frequencies are in the file's.
  vorbisRate: function (bytes) {
    for (let i = 0; i + 16 <= bytes.length && i < 4096; ++i) {
      if (bytes[i] === 1 && bytes[i + 1] === 0x76 && bytes[i + 2] === 0x6f &&
          bytes[i + 3] === 0x72 && bytes[i + 4] === 0x62 && bytes[i + 5] === 0x69 &&
          bytes[i + 6] === 0x73)
        return bytes[i + 12] | (bytes[i + 13] << 8) | (bytes[i + 14] << 16) | (bytes[i + 15] << 24);
    }
    return 0;
  },

  // The browser decodes the file itself; a play asked for before then starts at that moment.
  decodeSound: function (sound, bytes) {
    TORUMERIKA.audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
                                                                bytes.byteOffset + bytes.length))
      .then((buffer) => {
        sound.buffer = buffer;
        for (const voice of sound.voices)
          if (voice.pending !== null) TORUMERIKA.startVoice(sound, voice, voice.pending);
      })
      .catch((error) => console.error("torumerika: " + sound.path +
                                      " could not be decoded; it stays silent: " + error));
  },

  // A sound whose file came after the game loaded it (web_loading.js). A play asked for
  // meanwhile starts now, from the start, and the page's trace says so.
  soundArrived: function (sound, bytes) {
    if (!TORUMERIKA.audio) return;  // the game's sound has stopped meanwhile
    const rate = TORUMERIKA.vorbisRate(bytes);
    if (rate <= 0) {
      console.error("torumerika: " + sound.path + " is not an Ogg Vorbis sound; it stays silent");
      return;
    }
    sound.rate = rate;
    if (!sound.held && sound.hz > 0) sound.pitch = sound.hz / rate;
    const asked = sound.voices.filter((voice) => voice.pending !== null);
    if (asked.length > 0) {
      TORUMERIKA.loading.note("music-arrived-late", {
        file: sound.path.slice(sound.path.lastIndexOf("/") + 1),
        asked: Math.min(...asked.map((voice) => voice.askedFrame)),
      });
    }
    TORUMERIKA.decodeSound(sound, bytes);
  },

  startVoice: function (sound, voice, loop) {
    const context = TORUMERIKA.audio.context;
    const source = context.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = loop;
    if (loop) {
      source.loopStart = Math.min(sound.loopStart, sound.buffer.duration);
      source.loopEnd = sound.buffer.duration;
    }
    source.playbackRate.value = sound.held ? 0 : sound.pitch;
    voice.gain.gain.value = sound.gain;
    source.connect(voice.gain);
    source.onended = () => {
      if (voice.source === source) {
        voice.source = null;
        voice.active = false;
      }
    };
    voice.pending = null;
    voice.source = source;
    voice.startedAt = context.currentTime;  // from the sound's start: no offset
    source.start();
  },

  stopVoice: function (voice) {
    voice.pending = null;
    voice.active = false;
    if (!voice.source) return;
    const source = voice.source;
    voice.source = null;
    try { source.stop(); } catch (error) { /* never started */ }
    source.disconnect();
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const saved = TORUMERIKA.savedFolder;
  FS.mkdir(saved);
  // A watched record keeps nothing (web_watch.js): its saved folder lives in memory only.
  if (!TORUMERIKA.keepNothing) FS.mount(IDBFS, {}, saved);
  FS.mkdir("/game");
  FS.chdir("/game");
  FS.mkdir("/Item");
  FS.symlink(saved + "/" + TORUMERIKA.rankingFile, "/Item/" + TORUMERIKA.rankingFile);
  addRunDependency("saved-folder");
  if (TORUMERIKA.replayUrl !== null) {
    addRunDependency("replay");
    const url = TORUMERIKA.replayUrl;
    fetch(url)
      .then((response) => {
        if (!response.ok) throw new Error("the server answered " + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => {
        FS.mkdir("/replay");
        FS.writeFile(TORUMERIKA.replayFile, new Uint8Array(bytes));
      })
      .catch((error) => {
        TORUMERIKA.replayError = "cannot fetch the replay " + url + ": " + error.message;
      })
      .finally(() => removeRunDependency("replay"));
  }
  FS.syncfs(true, function (error) {
    if (error) console.error("torumerika: the browser's storage could not be read: " + error);
    // A first visit starts with an empty ranking, not a missing file.
    const ranking = saved + "/" + TORUMERIKA.rankingFile;
    if (!FS.analyzePath(ranking).exists) FS.writeFile(ranking, "");
    removeRunDependency("saved-folder");
  });
});

// The hidden text field takes typed text and the input method's composition while the game's
// name field listens (web_page.cpp focuses it).
Module.onRuntimeInitialized = function () {
  const download = document.getElementById("download-journal");
  if (download) download.addEventListener("click", (e) => {
    e.preventDefault();
    TORUMERIKA.downloadJournal();
  });
  const field = document.getElementById("text-entry");
  if (!field) return;
  const send = (name, text) => Module.ccall(name, null, ["string"], [text]);
  field.addEventListener("compositionupdate", (e) => send("torumerika_composing", e.data || ""));
  field.addEventListener("compositionend", (e) => {
    send("torumerika_typed", e.data || "");
    field.value = "";
  });
  field.addEventListener("input", (e) => {
    if (e.isComposing || e.inputType === "insertCompositionText") return;
    if (e.data) send("torumerika_typed", e.data);
    field.value = "";
  });
};
