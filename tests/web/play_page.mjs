// Plays the web page in a running headless Chromium through the DevTools protocol, as a player
// would: real key and mouse events, typed text, a reload. Prints one "PASS name" or
// "FAIL name: why" line per case, writes screenshots and figures into OUT.
//   node play_page.mjs DEVTOOLS_PORT PAGE_URL OUT NAME_UTF8 NAME_CP932_HEX
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { connect, fakePad, frameWaits } from "./devtools.mjs";

const [port, pageUrl, out, typedName, nameCp932Hex] = process.argv.slice(2);
const Scene = { Title: 0, Splash: 5, TrialMode: 10, Pause: 18, Result: 20, Ranking: 30 };

// ---------------------------------------------------------------------------------------------
// DevTools connection

const { send, evaluate, listeners, close } = await connect(port);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's trace ("trace {...}" console lines) and its errors.
let trace = [];
const wholeTrace = [];  // every line of every load, for the report
const errors = [];
listeners.push((method, params) => {
  if (method === "Runtime.consoleAPICalled") {
    const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
    if (text.startsWith("trace ")) {
      trace.push(JSON.parse(text.slice(6)));
      wholeTrace.push(text.slice(6));
    }
    else if (params.type === "error") errors.push(text);
  } else if (method === "Runtime.exceptionThrown") {
    errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
  }
});

const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const sceneEvent = (id, after = 0) =>
  trace.find((e) => e.event === "scene" && e.id === id && e.frame >= after);
const waitForScene = (id, frames, after = 0) =>
  waitFor(`scene ${id}`, () => sceneEvent(id, after), frames);

// Where the game's 640 x 480 picture should stand on the page: the canvas fills the frame, its
// drawing buffer is its CSS size times the device pixel ratio, and the picture is as large as
// fits, centred. In buffer pixels (left, top, scale), with the canvas's place in CSS pixels.
const pictureBox = () => evaluate(`(() => {
  const canvas = Module.canvas, rect = canvas.getBoundingClientRect();
  const width = canvas.width, height = canvas.height;
  const scale = Math.min(width / 640, height / 480);
  return { width, height, scale, left: (width - 640 * scale) / 2, top: (height - 480 * scale) / 2,
           css: { left: rect.left, top: rect.top, width: rect.width, height: rect.height },
           frame: document.getElementById("frame").getBoundingClientRect().toJSON(),
           ratio: devicePixelRatio, innerWidth, innerHeight };
})()`);

// The tab's size as the browser reports it to the page (CSS pixels and device pixel ratio).
async function setWindow(width, height, deviceScaleFactor = 1) {
  await send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor, mobile: false });
}

// The canvas as the page shows it, read between two of the game's frames (the browser's own
// screenshot waits for the compositor and stalls the game for seconds under SwiftShader, which
// turns a tap into a held key). The picture is cut out of the letterbox at 640 x 480; `whole`
// keeps the canvas as it is.
async function screenshot(name, whole = false) {
  const box = await pictureBox();
  const url = await evaluate(`(() => {
    if (${whole}) return Module.canvas.toDataURL("image/png");
    const picture = document.createElement("canvas");
    picture.width = 640;
    picture.height = 480;
    picture.getContext("2d").drawImage(Module.canvas, ${box.left}, ${box.top}, ${640 * box.scale},
                                       ${480 * box.scale}, 0, 0, 640, 480);
    return picture.toDataURL("image/png");
  })()`);
  writeFileSync(`${out}/${name}.png`, Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
}

// For each edge of the picture: the share of lit pixels along a line 3 buffer pixels inside it,
// and the count of lit pixels along a line 3 pixels outside it in the bar (null when the bar is
// too thin to hold one).
const pictureEdges = (box) => evaluate(`(() => {
  const box = ${JSON.stringify(box)};
  const copy = document.createElement("canvas");
  copy.width = box.width;
  copy.height = box.height;
  const context = copy.getContext("2d");
  context.drawImage(Module.canvas, 0, 0);
  const lit = (x, y) => Math.max(...context.getImageData(x, y, 1, 1).data.slice(0, 3)) > 24;
  const right = box.left + 640 * box.scale, bottom = box.top + 480 * box.scale;
  const along = (from, to, at) => { const points = []; for (let i = 0; i < 64; ++i) points.push(at(from + (to - from) * (i + 0.5) / 64)); return points; };
  const share = (points) => points.filter(([x, y]) => lit(Math.floor(x), Math.floor(y))).length / points.length;
  const count = (points) => points.filter(([x, y]) => lit(Math.floor(x), Math.floor(y))).length;
  const barred = (space) => space >= 6;
  return {
    left: { inside: share(along(box.top, bottom, (y) => [box.left + 3, y])),
            outside: barred(box.left) ? count(along(0, box.height, (y) => [box.left - 3, y])) : null },
    right: { inside: share(along(box.top, bottom, (y) => [right - 3, y])),
             outside: barred(box.width - right) ? count(along(0, box.height, (y) => [right + 3, y])) : null },
    top: { inside: share(along(box.left, right, (x) => [x, box.top + 3])),
           outside: barred(box.top) ? count(along(0, box.width, (x) => [x, box.top - 3])) : null },
    bottom: { inside: share(along(box.left, right, (x) => [x, bottom - 3])),
              outside: barred(box.height - bottom) ? count(along(0, box.width, (x) => [x, bottom + 3])) : null },
  };
})()`);

// ---------------------------------------------------------------------------------------------
// Input as the browser gets it from a keyboard and a mouse

const keys = {
  KeyZ: ["z", 90], Escape: ["Escape", 27], ArrowDown: ["ArrowDown", 40],
  ShiftLeft: ["Shift", 16], ControlLeft: ["Control", 17],
};
async function key(code, type, modifiers = 0) {
  const [keyName, keyCode] = keys[code];
  await send("Input.dispatchKeyEvent", {
    type, code, key: keyName, windowsVirtualKeyCode: keyCode, modifiers,
    text: type === "keyDown" && keyName.length === 1 ? keyName : undefined,
  });
}
// A tap: pressed and let go at once. The page counts a key pressed and released between two
// frames as down for one frame, so a tap is one press however fast or slow the page runs (a
// key held across a stall would be held for many frames, and menus repeat a held key).
async function tap(code) {
  await key(code, "keyDown");
  await key(code, "keyUp");
  await waitForFrame((await pageFrame()) + 2);
}
// The mouse at the game's picture point (x, y), wherever the page shows the picture.
async function mouse(type, x, y) {
  const box = await pictureBox();
  const toCss = box.css.width / box.width;
  await send("Input.dispatchMouseEvent", {
    type,
    x: box.css.left + (box.left + (x + 0.5) * box.scale) * toCss,
    y: box.css.top + (box.top + (y + 0.5) * box.scale) * toCss, button: type === "mouseMoved" ? "none" : "left", clickCount: 1,
    buttons: type === "mousePressed" ? 1 : 0,
  });
}

// ---------------------------------------------------------------------------------------------
// The cases

const results = [];
function check(name, ok, why = "") {
  results.push({ name, ok });
  console.log(ok ? `PASS ${name}` : `FAIL ${name}: ${why}`);
}
async function run(name, body) {
  try {
    await body();
    check(name, true);
  } catch (error) {
    check(name, false, error.message);
  }
}
const figures = {};

await send("Runtime.enable");
await send("Page.enable");
// The page first as a 640 x 480 window shows it, whatever size the headless window has: the tab
// is made as large as the picture and the line under it (measured once the page is laid out).
let playWindow = [640, 520];
await setWindow(...playWindow);
const navigated = Date.now();
await send("Page.navigate", { url: pageUrl });

await run("splash", async () => {
  await waitFor("the first frame", async () => (await pageFrame()) >= 0);
  figures.loadToSplashMillis = await evaluate("TORUMERIKA.firstFrameAt");
  figures.loadToSplashWallMillis = Date.now() - navigated;
  const box = await pictureBox();
  playWindow = [640, 480 + Math.round(box.innerHeight - box.frame.height)];
  await setWindow(...playWindow);
  // The splash picture stands fully lit in the middle of its time.
  await waitForFrame(200);
  await screenshot("splash");
});

await run("title", async () => {
  const title = await waitForScene(Scene.Title, 1000);
  figures.titleFrame = title.frame;
  await waitForFrame(title.frame + 90);
  await screenshot("title");
});

let play;
await run("trial-mode-start", async () => {
  const before = await pageFrame();
  await tap("KeyZ");
  play = await waitForScene(Scene.TrialMode, 200, before);
});

// Aimed shots: the marker's goal is (mouse x + 200, 300 - mouse y) in world units. A target
// stands still for 190 frames at the first level; a new one comes every 200.
const aimed = new Set();
const hitsSince = (frame) => trace.filter((e) => e.event === "hit" && e.frame >= frame);
// Aims at the next target not yet aimed at and holds the button on it until it is hit or gone:
// true for a hit. False too when no target has come by frame `until`.
async function shootATarget(until) {
  for (;;) {
    const now = await pageFrame();
    if (now > until) return false;
    const spawn = trace.find((e) => e.event === "spawn" && e.frame >= play.frame && !aimed.has(e));
    if (!spawn) { await sleep(20); continue; }
    aimed.add(spawn);
    if (now > spawn.frame + 120) continue;  // seen too late to aim at
    const x = spawn.x - 200, y = 300 - spawn.y;
    // The marker eases towards its goal; the held button fires every fifth frame.
    await mouse("mouseMoved", x, y);
    await waitForFrame((await pageFrame()) + 30);
    await mouse("mousePressed", x, y);
    const before = hitsSince(play.frame).length;
    const hit = await waitFor("a hit", () => hitsSince(play.frame).length > before,
                              Math.max(10, spawn.frame + 185 - (await pageFrame())))
      .catch(() => null);  // a miss
    if (hit && !figures.burstShot) {
      await waitForFrame((await pageFrame()) + 4);
      await screenshot("game-burst");
      figures.burstShot = true;
    }
    await mouse("mouseReleased", x, y);
    return Boolean(hit);
  }
}
// The tab at other sizes: the canvas fills it but for the line under it, sharp at a device scale
// of 2, the picture 4:3 in the middle with black bars beside it, and a click on a target there
// hits it (at most two targets a size, so that the game is not lost). First thing in the game,
// while targets stand still.
const windows = [["tall", 1280, 1024, 1], ["wide", 1920, 1080, 1], ["dense", 800, 600, 2]];
for (const [name, width, height, ratio] of windows) {
  await run(`picture-fills-the-tab (${name} ${width} x ${height} at ${ratio}x)`, async () => {
    await setWindow(width, height, ratio);
    await waitForFrame((await pageFrame()) + 3);
    const box = await pictureBox();
    const frame = box.frame;
    if (box.innerWidth !== width || frame.width !== width || frame.top !== 0 ||
        frame.height < height - 60 || frame.height > height - 10)
      throw new Error(`the frame is ${frame.width} x ${frame.height} at ${frame.top} in a ${box.innerWidth} x ${box.innerHeight} tab`);
    if (box.css.width !== frame.width || box.css.height !== frame.height)
      throw new Error(`the canvas is ${box.css.width} x ${box.css.height} in a ${frame.width} x ${frame.height} frame`);
    if (box.width !== Math.round(box.css.width * ratio) || box.height !== Math.round(box.css.height * ratio))
      throw new Error(`the drawing buffer is ${box.width} x ${box.height} for ${box.css.width} x ${box.css.height} at ${ratio}x`);
    await screenshot(`window-${name}`, true);
    const edges = await pictureEdges(box);
    for (const [edge, { inside, outside }] of Object.entries(edges)) {
      if (outside !== null && outside > 0) throw new Error(`${outside} lit pixels beside the picture's ${edge} edge`);
      if (inside < 0.5) throw new Error(`the picture's ${edge} edge is dark (${inside} lit)`);
    }
    const until = (await pageFrame()) + 400;
    if (!(await shootATarget(until)) && !(await shootATarget(until + 200)))
      throw new Error("two targets aimed at and neither hit");
  });
}
await setWindow(...playWindow);

// Two hits in this game, the tab as a 640 x 480 window shows it.
await run("aimed-shots-hit", async () => {
  // Its own hits only: the tab-size cases before it have shot targets of this game too.
  const from = await pageFrame();
  const budgetEnd = from + 1200;  // room for five targets
  while (hitsSince(from).length < 2 && (await pageFrame()) <= budgetEnd)
    await shootATarget(budgetEnd);
  const hits = hitsSince(from);
  if (hits.length < 2) throw new Error(`only ${hits.length} hits by frame ${await pageFrame()}`);
  if (!trace.some((e) => e.event === "fire")) throw new Error("no fire event");
});

// Frame times of the busiest play: the frames of the game scene so far.
await run("frame-times", async () => {
  const log = await evaluate("TORUMERIKA.frameLog");
  const game = log.filter(([frame]) => frame >= play.frame + 60);
  if (game.length < 100) throw new Error(`only ${game.length} game frames`);
  const work = game.map(([, , busy]) => busy).sort((a, b) => a - b);
  const intervals = game.slice(1).map(([, t], i) => t - game[i][1]).sort((a, b) => a - b);
  const at = (list, q) => list[Math.min(list.length - 1, Math.floor(q * list.length))];
  figures.gameFrames = game.length;
  figures.workMedianMillis = at(work, 0.5);
  figures.workP95Millis = at(work, 0.95);
  figures.intervalMedianMillis = at(intervals, 0.5);
  figures.intervalP95Millis = at(intervals, 0.95);
});

await run("pause-and-return", async () => {
  const before = await pageFrame();
  await tap("Escape");
  const pause = await waitForScene(Scene.Pause, 60, before);
  await waitForFrame(pause.frame + 60);
  await screenshot("pause");
  await tap("KeyZ");
  await waitForScene(Scene.TrialMode, 120, pause.frame);
});

await run("fifth-miss-and-result", async () => {
  await mouse("mouseMoved", 600, 20);  // aim away: every target escapes
  await waitFor("the fifth miss", () => trace.some((e) => e.event === "miss" && e.misses === 5), 1400);
  const result = await waitForScene(Scene.Result, 300);
  await waitForFrame(result.frame + 90);
});

// The name, then Down (Retry -> Title) and Shift + Ctrl: the record is written and the page
// goes to the title, one menu step down whatever the page's speed.
await run("name-typed", async () => {
  await send("Input.insertText", { text: typedName });
  await waitForFrame((await pageFrame()) + 5);
  await screenshot("result-name");
  await tap("ArrowDown");
  await key("ShiftLeft", "keyDown", 8);
  await key("ControlLeft", "keyDown", 10);
  await waitForFrame((await pageFrame()) + 2);
  await key("ControlLeft", "keyUp", 8);
  await key("ShiftLeft", "keyUp", 0);
  const write = await waitFor("the ranking write", () => trace.find((e) => e.event === "ranking-write"), 60);
  if (!write.ok) throw new Error("the ranking write failed");
  const next = await waitFor("the next scene", () => trace.find((e) => e.event === "scene" && e.frame >= write.frame), 200);
  figures.rankingAfterGame = await evaluate("TORUMERIKA.readRanking()");
  if (next.id !== Scene.Title) throw new Error(`Down then Shift + Ctrl went to scene ${next.id}, want the title`);
});

await run("name-stored-as-cp932", async () => {
  const file = Buffer.from(figures.rankingAfterGame ?? []);
  const line = file.toString("latin1").split("\r\n").find((l) => l.includes(","));
  const name = Buffer.from(line ?? "", "latin1").subarray(0, nameCp932Hex.length / 2).toString("hex");
  if (name !== nameCp932Hex) throw new Error(`the file's first record starts ${name}, want ${nameCp932Hex}`);
});

// A pad in the standard layout: A confirms on the title, through the same mapping the window uses.
const { install: installPad, button: padButton } = fakePad(evaluate);
await run("pad-confirms-on-title", async () => {
  const written = trace.find((e) => e.event === "ranking-write");
  if (!written) throw new Error("the game before it did not end");
  const title = await waitForScene(Scene.Title, 300, written.frame);
  await waitForFrame(title.frame + 100);
  await installPad();
  const before = await pageFrame();
  await padButton(0, true);  // A
  await waitForFrame(before + 6);
  await padButton(0, false);
  await waitForScene(Scene.TrialMode, 200, before);
});

// The player looks away (the page loses the focus, or another tab hides it): the game pauses,
// as Esc would pause it; Z on the pause screen plays on.
const lookAway = {
  blur: ['window.dispatchEvent(new Event("blur"))', ""],
  hidden: [
    `(() => { for (const [name, value] of [["hidden", true], ["visibilityState", "hidden"]])
        Object.defineProperty(document, name, { configurable: true, get: () => value });
      document.dispatchEvent(new Event("visibilitychange")); })()`,
    `(() => { delete document.hidden; delete document.visibilityState;
      document.dispatchEvent(new Event("visibilitychange")); })()`,
  ],
};
for (const [how, [away, back]] of Object.entries(lookAway)) {
  await run(`looking-away-pauses (${how})`, async () => {
    const start = await pageFrame();
    await waitForFrame(start + 30);
    const before = await pageFrame();
    await evaluate(away);
    const pause = await waitForScene(Scene.Pause, 60, before);
    if (back) await evaluate(back);
    await waitForFrame(pause.frame + 60);
    await tap("KeyZ");
    await waitForScene(Scene.TrialMode, 120, pause.frame);
  });
}

// The page's journal as the player downloads it: it ends on the frame the game had reached, and
// the trace the page printed before that frame is what a replay must print.
let journalEnd = null;
await run("journal-downloaded", async () => {
  await waitForFrame((await pageFrame()) + 60);
  const downloads = `${out}/downloads`;
  await send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads })
    .catch(() => send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads }));
  await evaluate('document.getElementById("download-journal").click()');
  const file = await waitFor("the downloaded journal", () => {
    try {
      return readdirSync(downloads).find((f) => f.endsWith(".replay"));
    } catch { return undefined; }
  }, 600);
  await sleep(500);  // the browser renames the file once it is whole
  const text = readFileSync(`${downloads}/${readdirSync(downloads).find((f) => f.endsWith(".replay"))}`, "utf8");
  const end = /^(\d+) end$/m.exec(text.split("\n").filter(Boolean).pop() ?? "");
  if (!text.startsWith("torumerika-journal ") || !end) throw new Error(`not a whole journal: ${file}`);
  journalEnd = Number(end[1]);
  if (!/ text トルメ$/m.test(text) || !/ focus lost$/m.test(text))
    throw new Error("the journal lacks the typed name or the pause for looking away");
  writeFileSync(`${out}/page-session.replay`, text);
  const session = wholeTrace.filter((line) => JSON.parse(line).frame < journalEnd);
  writeFileSync(`${out}/page-session.jsonl`, session.join("\n") + "\n");
});

await run("ranking-kept-after-reload", async () => {
  trace = [];
  await send("Page.reload", { ignoreCache: false });
  // The old page's frame count answers until the new page has replaced it.
  await waitFor("the reloaded page", () => trace.some((e) => e.event === "scene"));
  const title = await waitForScene(Scene.Title, 1000);
  await waitForFrame(title.frame + 100);
  figures.rankingAfterReload = await evaluate("TORUMERIKA.readRanking()");
  await tap("ArrowDown");
  await tap("ArrowDown");
  const before = await pageFrame();
  await tap("KeyZ");
  const ranking = await waitForScene(Scene.Ranking, 200, before);
  await waitForFrame(ranking.frame + 90);
  await screenshot("ranking-after-reload");
  if (JSON.stringify(figures.rankingAfterReload) !== JSON.stringify(figures.rankingAfterGame))
    throw new Error("the ranking read after the reload differs from the one written");
});

// The downloaded journal, given to a fresh page (an empty ranking, as the recording began with)
// with ?replay=: it plays to its end and prints the same trace, then the game ends.
const pageBase = pageUrl.replace(/\?.*$/, "");
async function freshPage(url) {
  await send("Page.navigate", { url: "about:blank" });
  await send("Storage.clearDataForOrigin", { origin: new URL(pageUrl).origin, storageTypes: "all" });
  trace = [];
  const lines = [];
  listeners.push((method, params) => {
    if (method !== "Runtime.consoleAPICalled") return;
    const text = params.args.map((a) => a.value ?? "").join(" ");
    if (text.startsWith("trace ")) lines.push(text.slice(6));
  });
  await send("Page.navigate", { url });
  return lines;
}
await run("replay-in-the-page", async () => {
  if (journalEnd === null) throw new Error("no journal was downloaded");
  const lines = await freshPage(`${pageBase}?replay=test-output/page-session.replay`);
  await waitFor("the replay's end", () => trace.some((e) => e.event === "quit"), journalEnd + 600);
  const want = readFileSync(`${out}/page-session.jsonl`, "utf8").split("\n").filter(Boolean);
  want.push(`{"frame":${journalEnd},"event":"quit"}`);
  writeFileSync(`${out}/page-replay.jsonl`, lines.join("\n") + "\n");
  const at = want.findIndex((line, i) => lines[i] !== line);
  if (at >= 0 || lines.length !== want.length)
    throw new Error(`line ${at + 1} differs: page ${lines[at]} , recorded ${want[at]}`);
});

await run("no-page-errors", async () => {
  if (errors.length) throw new Error(errors.slice(0, 5).join(" | "));
});

// A replay that cannot be had says why on the page's status line, where the player reads it, and
// starts no game.
const badReplays = {
  "missing-file": ["test-output/no-such.replay",
                   /^cannot fetch the replay test-output\/no-such\.replay: the server answered 404$/],
  "cut-short": ["test-output/cut.replay", /^the replay test-output\/cut\.replay: line 5: .*cut short/],
};
// A journal of this game cut after its first lines (its header names the game's release).
const recorded = journalEnd === null ? "" : readFileSync(`${out}/page-session.replay`, "utf8");
writeFileSync(`${out}/cut.replay`, recorded.split("\n").slice(0, 5).join("\n") + "\n");
for (const [name, [file, message]] of Object.entries(badReplays)) {
  await run(`bad-replay-refused (${name})`, async () => {
    errors.length = 0;
    await freshPage(`${pageBase}?replay=${file}`);
    // No frame comes to count a wait in: the page has 20 s to say it.
    let status = "";
    for (let waited = 0; waited < 20000 && !message.test(status); waited += 100) {
      await sleep(100);
      status = await evaluate('document.getElementById("status")?.textContent ?? ""').catch(() => "");
    }
    if (!message.test(status)) throw new Error(`the page says "${status}"`);
    // Emscripten's own status words come at moments that depend on the machine ("Running...",
    // then an empty line just after the game began): said now, they must leave the line as it is.
    const kept = await evaluate('Module.setStatus("Running..."), Module.setStatus(""), ' +
                                'document.getElementById("status").textContent');
    if (kept !== status) throw new Error(`"${status}" became "${kept}" when emscripten spoke`);
    await sleep(1000);
    if (await pageFrame() !== -1) throw new Error(`a game started after "${status}"`);
  });
}

writeFileSync(`${out}/figures.json`, JSON.stringify(figures, null, 1));
writeFileSync(`${out}/trace.jsonl`, wholeTrace.join("\n") + "\n");
close();
process.exit(results.every((r) => r.ok) ? 0 : 1);
