// Watching a record of the ranking server (emcc --pre-js, after web_page.js): the page served
// by torumerika-server under /play/ and opened as /play/?watch=RECORD fetches the record's
// journal from the server and plays it through the ?replay= path. The player's input is ignored
// (a replay takes its input from the journal); a bar under the canvas pauses the record, runs it
// at ×1, ×2 or ×4 and counts its frames; at the end the record's result screen stays. Speed and pause change only how many of the game's
// frames run for each frame the browser shows, never the game's frames themselves
// (web_watch.cpp). Nothing of a watched record is kept: the ranking starts empty, as the
// server's replay of it did, and never reaches the browser's storage.
TORUMERIKA.watching = (function () {
  const record = new URLSearchParams(location.search).get("watch");
  if (record === null) return null;
  TORUMERIKA.replayUrl = "/api/v1/records/" + encodeURIComponent(record) + "/journal";
  TORUMERIKA.keepNothing = true;
  return { record, speed: 1, paused: false, lastFrame: -1, ended: false, resultShot: null, resultFrame: -1,
           paintedFrame: -1 };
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
    "#watch-frames { font-variant-numeric: tabular-nums; min-width: 13em; }";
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
  const label = document.createElement("span");
  TORUMERIKA.texts.follow(() => { label.textContent = TORUMERIKA.tr("記録 ") + watching.record.slice(0, 12); });
  label.title = watching.record;
  bar.appendChild(label);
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
  const frames = document.createElement("span");
  frames.id = "watch-frames";
  bar.appendChild(frames);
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

  function show() {
    if (watching.lastFrame < 0 && TORUMERIKA.frame >= 0) readLastFrame();
    play.textContent = watching.paused || watching.ended ? "▶" : "⏸";
    play.disabled = watching.ended;
    speeds.forEach((b, i) => b.setAttribute("aria-pressed", String(watching.speed === [1, 2, 4][i])));
    const frame = Math.max(TORUMERIKA.frame, 0);
    frames.textContent = "frame " + frame + (watching.lastFrame >= 0 ? " / " + watching.lastFrame : "") +
      (watching.ended ? "　end of the record" : watching.paused ? "　paused" : "");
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
