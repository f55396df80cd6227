// Watching a record of the ranking server (emcc --pre-js, after web_page.js): the page served
// by torumerika-server under /play/ and opened as /play/?watch=RECORD fetches the record's
// journal from the server and plays it through the ?replay= path. The player's input is ignored
// (a replay takes its input from the journal); a bar under the canvas pauses the record, runs it
// at ×1, ×2 or ×4 and counts its frames; at the end the record's result screen stays. Speed and pause change only how many of the game's
// frames run for each frame the browser shows, never the game's frames themselves
// (web_watch.cpp). Nothing of a watched record is kept: the ranking starts empty, as the
// server's replay of it did, and never reaches the browser's storage.
// The watch begins where the game does: the splash and the title run ahead unseen, as the
// runner runs them. A seek runs ahead the same way to the frame sought; a seek back starts the
// record again, from an address that names the frame (&at=FRAME, and &paused when it was).
// The bar names the player, the points and the level from the record's board entry, links back
// to the board and copies the watch's address.
TORUMERIKA.watching = (function () {
  const query = new URLSearchParams(location.search);
  const record = query.get("watch");
  if (record === null) return null;
  TORUMERIKA.replayUrl = "/api/v1/records/" + encodeURIComponent(record) + "/journal";
  TORUMERIKA.keepNothing = true;
  const at = /^\d+$/.test(query.get("at") || "") ? Number(query.get("at")) : -1;
  // aheadTo: -1 when the record plays as it is shown, else the frame it runs ahead to, or
  // "game" (the frame the game begins on).
  return { record, speed: 1, paused: at >= 0 && query.has("paused"), lastFrame: -1, ended: false,
           resultShot: null, resultFrame: -1, paintedFrame: -1, firstPainted: -1, aheadTo: at >= 0 ? at : "game",
           gameFrame: -1, copied: "" };
})();

(function () {
  const watching = TORUMERIKA.watching;
  if (!watching) return;
  const style = document.createElement("style");
  style.textContent =
    "#watch-bar { flex: 0 0 auto; display: flex; justify-content: center; align-items: center;" +
    " gap: 0.8em; padding: 4px; background: #111; border-top: 1px solid #333; }" +
    "#watch-bar button { min-width: 3.2em; background: #222; color: #ddd; border: 1px solid #555;" +
    " border-radius: 3px; padding: 2px 8px; font: inherit; cursor: pointer; }" +
    "#watch-bar button[aria-pressed=true] { background: #357; color: #fff; border-color: #79b; }" +
    "#watch-frames { font-variant-numeric: tabular-nums; min-width: 13em; }" +
    "#watch-bar a { color: #9cf; } #watch-seek { flex: 0 1 16em; min-width: 6em; }";
  document.head.appendChild(style);

  const bar = document.createElement("div");
  bar.id = "watch-bar";
  const button = (id, text, title) => {
    const b = document.createElement("button");
    b.type = "button";
    b.id = id;
    b.textContent = text;
    b.title = title;
    bar.appendChild(b);
    return b;
  };
  const board = document.createElement("a");
  board.id = "watch-board";
  board.href = "/";
  TORUMERIKA.texts.follow(() => {
    board.textContent = TORUMERIKA.tr("← ランキング");
    board.title = TORUMERIKA.tr("Back to the board　ランキングへ戻る");
  });
  bar.appendChild(board);
  const label = document.createElement("span");
  label.id = "watch-player";
  // The record's id until its board entry names the player.
  const showLabel = () => {
    const e = watching.entry;
    label.textContent = e
      ? TORUMERIKA.tr("%1　%2点　レベル %3").replace("%1", e.name).replace("%2", e.points).replace("%3", e.level)
      : TORUMERIKA.tr("記録 ") + watching.record.slice(0, 12);
  };
  TORUMERIKA.texts.follow(showLabel);
  label.title = watching.record;
  bar.appendChild(label);
  // The record's own entry on the board: who played it, for how many points, to which level.
  fetch("/api/v1/boards/alltime?n=0&around=" + encodeURIComponent(watching.record))
    .then((r) => (r.ok ? r.json() : null))
    .then((page) => {
      const entry = page && page.entries && page.entries.find((e) => e.record === watching.record);
      if (!entry) return;
      watching.entry = entry;
      showLabel();
    })
    .catch(() => { /* the record's id stays in its place */ });
  const play = button("watch-play", "⏸", "");
  TORUMERIKA.texts.follow(() => { play.title = TORUMERIKA.tr("Pause / play　一時停止 / 再生"); });
  const speeds = [1, 2, 4].map((speed) => {
    const b = button("watch-x" + speed, "×" + speed, "Speed ×" + speed);
    b.addEventListener("click", () => {
      watching.speed = speed;
      show();
    });
    return b;
  });
  const seek = document.createElement("input");
  seek.type = "range";
  seek.id = "watch-seek";
  seek.min = "0";
  seek.max = "0";
  seek.step = "1";
  seek.value = "0";
  TORUMERIKA.texts.follow(() => { seek.title = TORUMERIKA.tr("Go to a frame　フレームへ移動"); });
  bar.appendChild(seek);
  const frames = document.createElement("span");
  frames.id = "watch-frames";
  bar.appendChild(frames);
  const copy = button("watch-copy", "", "");
  let copiedShown = false;
  const showCopy = () => {
    copy.textContent = copiedShown ? TORUMERIKA.tr("コピーしました") : TORUMERIKA.tr("リンクをコピー");
    copy.title = TORUMERIKA.tr("Copy this watch's address　この再生のアドレスをコピー");
  };
  TORUMERIKA.texts.follow(showCopy);
  let seeking = false;
  seek.addEventListener("input", () => { seeking = true; });
  seek.addEventListener("change", () => {
    seeking = false;
    watching.seek(Number(seek.value));
  });
  play.addEventListener("click", () => {
    if (!watching.ended) watching.paused = !watching.paused;
    show();
  });
  // The keys still reach the page's buttons but for Space, which pauses as in a video player.
  window.addEventListener("keydown", (e) => {
    // A focused button takes Space itself.
    if (e.code !== "Space" || e.repeat || e.target instanceof HTMLButtonElement) return;
    e.preventDefault();
    play.click();
  });

  // The watch's address: the record, and the frame it stands paused at.
  function address(frame, paused) {
    const query = new URLSearchParams({ watch: watching.record });
    if (frame >= 0) query.set("at", String(frame));
    if (paused) query.set("paused", "");
    return location.origin + location.pathname + "?" + query.toString().replace(/paused=$/, "paused");
  }
  copy.addEventListener("click", () => {
    const frame = Math.max(TORUMERIKA.frame, 0);
    const text = watching.paused && !watching.ended ? address(frame, true) : address(-1, false);
    const done = () => {
      watching.copied = text;
      copiedShown = true;
      showCopy();
      setTimeout(() => {
        copiedShown = false;
        showCopy();
      }, 2000);
    };
    // Where the clipboard is refused (no focus, an old browser), a selected field copies it.
    const byField = () => {
      const field = document.createElement("textarea");
      field.value = text;
      document.body.appendChild(field);
      field.select();
      const ok = document.execCommand("copy");
      field.remove();
      if (ok) done();
      else prompt(TORUMERIKA.tr("Copy this address　このアドレスをコピーしてください"), text);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, byField);
    else byField();
  });

  // Goes to `frame`: ahead unseen from here, or from the start again for a frame gone by.
  watching.seek = (frame) => {
    if (watching.ended && watching.lastFrame < 0) return;
    const last = watching.lastFrame >= 0 ? watching.lastFrame : frame;
    const to = Math.max(0, Math.min(Math.floor(frame), last));
    if (to <= TORUMERIKA.frame || watching.ended) {
      location.replace(address(to, watching.paused || watching.ended));
      return;
    }
    watching.aheadTo = to;
    show();
  };
  watching.runsAhead = (frame) => {
    if (watching.aheadTo === -1) return false;
    const target = watching.aheadTo === "game" ? watching.gameFrame : watching.aheadTo;
    const atEnd = watching.lastFrame >= 0 && frame >= watching.lastFrame;
    if (!atEnd && (target < 0 || frame < target)) return true;
    watching.aheadTo = -1;
    return false;
  };

  function show() {
    if (watching.lastFrame < 0 && TORUMERIKA.frame >= 0) readLastFrame();
    play.textContent = watching.paused || watching.ended ? "▶" : "⏸";
    play.disabled = watching.ended;
    speeds.forEach((b, i) => b.setAttribute("aria-pressed", String(watching.speed === [1, 2, 4][i])));
    const frame = Math.max(TORUMERIKA.frame, 0);
    const ahead = watching.aheadTo !== -1;
    frames.textContent = "frame " + frame + (watching.lastFrame >= 0 ? " / " + watching.lastFrame : "") +
      (watching.ended ? "　end of the record" : ahead ? "　…" : watching.paused ? "　paused" : "");
    seek.max = String(Math.max(watching.lastFrame, 0));
    seek.disabled = watching.lastFrame < 0;
    if (!seeking) seek.value = String(frame);
  }
  const tick = () => {
    show();
    if (!watching.ended) requestAnimationFrame(tick);
  };

  const frame = document.getElementById("frame");
  frame.parentNode.insertBefore(bar, frame.nextSibling);
  // The journal's last frame, read once web_page.js has fetched it and the game has begun.
  function readLastFrame() {
    try {
      const text = FS.readFile(TORUMERIKA.replayFile, {encoding: "utf8"});
      const ends = [...text.matchAll(/^(\d+) end$/gm)];
      watching.lastFrame = ends.length ? Number(ends[ends.length - 1][1]) : 0;
    } catch (error) { /* not fetched: the game says why */ }
  }
  // The record's result screen as it stood before the wipe closed over it: a journal sent with
  // its result ends on the frame the result was written, which is under the closed wipe. The
  // wipe closing is the music's ramp (a "frequency" line) beginning on the result screen; the
  // canvas then still shows the frame before.
  const kResultScene = 20;
  watching.scene = -1;
  watching.lastRamp = -2;
  watching.traced = (line) => {
    const e = JSON.parse(line);
    if (e.event === "scene") watching.scene = e.id;
    // A TrialMode or EndlessMode game.
    if (e.event === "scene" && (e.id === 10 || e.id === 15) && watching.gameFrame < 0) watching.gameFrame = e.frame;
    if (e.event !== "frequency" || e.hz < 0) return;
    if (watching.scene === kResultScene && e.frame > watching.lastRamp + 1) {
      watching.resultShot = Module.canvas.toDataURL("image/png");
      watching.resultFrame = watching.paintedFrame;
    }
    watching.lastRamp = e.frame;
  };
  function holdResult() {
    if (!watching.resultShot) return;
    const picture = document.createElement("img");
    picture.id = "watch-result";
    picture.alt = "the record's result";
    picture.src = watching.resultShot;
    picture.style.cssText = "position: absolute; left: 0; top: 0; width: 100%; height: 100%;";
    Module.canvas.parentNode.insertBefore(picture, Module.canvas.nextSibling);
  }
  watching.end = () => {
    watching.ended = true;
    watching.paused = false;
    holdResult();
    show();
    const status = document.getElementById("status");
    if (status) status.textContent = TORUMERIKA.tr("The record has played to its end.　記録の再生が終わりました。");
  };
  show();
  requestAnimationFrame(tick);
})();
