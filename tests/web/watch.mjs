// Watching a record of the ranking server in the page it serves (/play/?watch=RECORD): the
// record plays to its own result screen with the trace it was recorded with, whatever the
// watcher presses, pauses and speeds; the bar's pause stops the frame count, ×4 runs faster.
// Prints one "PASS name" or "FAIL name: why" line per case, writes screenshots and the frames
// they show (figures.json) into OUT.
//   node watch.mjs DEVTOOLS_PORT SERVER_URL RECORD WANT_TRACE.jsonl END OUT
import { readFileSync, writeFileSync } from "node:fs";
import { connect, frameWaits, cases } from "./devtools.mjs";

const [port, serverUrl, record, wantTrace, endText, out] = process.argv.slice(2);
const end = Number(endText);
const { send, evaluate, listeners, close } = await connect(port);
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const lines = [];
const errors = [];
listeners.push((method, params) => {
  if (method === "Runtime.consoleAPICalled") {
    const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
    if (text.startsWith("trace ")) lines.push(text.slice(6));
    else if (params.type === "error") errors.push(text);
  } else if (method === "Runtime.exceptionThrown") {
    errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
  }
});

const { run, exitStatus } = cases();
const figures = {};
// The game's 640 x 480 picture cut out of the canvas's letterbox.
async function screenshot(name, source = "Module.canvas") {
  const url = await evaluate(`(() => {
    const c = ${source}, width = c.naturalWidth ?? c.width, height = c.naturalHeight ?? c.height;
    const s = Math.min(width / 640, height / 480);
    const picture = document.createElement("canvas");
    picture.width = 640;
    picture.height = 480;
    picture.getContext("2d").drawImage(c, (width - 640 * s) / 2, (height - 480 * s) / 2, 640 * s, 480 * s,
                                       0, 0, 640, 480);
    return picture.toDataURL("image/png");
  })()`);
  writeFileSync(`${out}/${name}.png`, Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
}
async function click(selector) {
  const at = await evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  for (const type of ["mousePressed", "mouseReleased"])
    await send("Input.dispatchMouseEvent", { type, x: at[0], y: at[1], button: "left", clickCount: 1 });
}
// How long four game frames take, the median over `millis` (a loaded machine stalls the page
// now and then for seconds: the median keeps that out), and the game frames per wall second.
async function pace(millis) {
  const from = await pageFrame(), start = Date.now();
  await sleep(millis);
  const log = await evaluate(`TORUMERIKA.frameLog.filter(([f]) => f >= ${from}).map(([, t]) => t)`);
  const spans = log.slice(4).map((t, i) => t - log[i]).sort((a, b) => a - b);
  return { fourFramesMillis: spans[Math.floor(spans.length / 2)] ?? Infinity,
           perSecond: ((await pageFrame()) - from) / ((Date.now() - start) / 1000) };
}

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 800, height: 640, deviceScaleFactor: 1, mobile: false });

// The board links each record to the watching page.
await run("board-links-to-watch", async () => {
  await send("Page.navigate", { url: `${serverUrl}/` });
  let href = "";
  for (const until = Date.now() + 20000; Date.now() < until && !href; await sleep(100))
    href = await evaluate(`document.querySelector("a.watch")?.getAttribute("href") ?? ""`).catch(() => "");
  if (href !== `/play/?watch=${record}`) throw new Error(`the board links to "${href}"`);
});

await send("Page.navigate", { url: `${serverUrl}/play/?watch=${record}` });

await run("watch-bar-under-the-canvas", async () => {
  await waitFor("the first frame", async () => (await pageFrame()) >= 0);
  const bar = await evaluate(`(() => {
    const bar = document.getElementById("watch-bar"), canvas = Module.canvas.getBoundingClientRect();
    if (!bar) return null;
    const r = bar.getBoundingClientRect();
    return { top: r.top, canvasBottom: canvas.bottom, text: bar.textContent,
             buttons: [...bar.querySelectorAll("button")].map((b) => b.textContent) };
  })()`);
  if (!bar) throw new Error("no watch bar");
  if (bar.top < bar.canvasBottom - 1) throw new Error(`the bar at ${bar.top} is over the canvas (bottom ${bar.canvasBottom})`);
  const copyLink = await evaluate('TORUMERIKA.tr("リンクをコピー")');
  if (bar.buttons.join(" ") !== `⏸ ×1 ×2 ×4 ${copyLink}`) throw new Error(`the bar's buttons: ${bar.buttons.join(" ")}`);
  await waitFor("the frame count", async () => /frame \d+ \/ \d+/.test(await evaluate(
    'document.getElementById("watch-frames").textContent')), 300);
  const total = await evaluate('TORUMERIKA.watching.lastFrame');
  if (total !== end) throw new Error(`the bar counts to ${total}, the journal ends at ${end}`);
});

const want = readFileSync(wantTrace, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
const gameBegins = want.find((e) => e.event === "scene" && (e.id === 10 || e.id === 15))?.frame;

// The splash and the title run ahead unseen: the first frame shown is the game's first.
await run("watch-starts-where-the-game-begins", async () => {
  const first = await waitFor("the first frame shown", async () => {
    const f = await evaluate("TORUMERIKA.watching.firstPainted");
    return f >= 0 ? f : null;
  });
  if (gameBegins === undefined) throw new Error("the recorded trace has no game");
  if (first !== gameBegins) throw new Error(`the first frame shown is ${first}, the game begins on ${gameBegins}`);
});

// Who played the record, for how many points, to which level: the record's board entry.
await run("bar-names-the-player-points-and-level", async () => {
  const page = await (await fetch(`${serverUrl}/api/v1/boards/alltime`)).json();
  const entry = page.entries.find((e) => e.record === record);
  if (!entry) throw new Error("the record is not on the board");
  const text = await waitFor("the player's name on the bar", async () => {
    const t = await evaluate('document.getElementById("watch-player").textContent');
    return t.includes(entry.name) ? t : null;
  }, 600);
  // In the page's language: "NAME　POINTS点　レベル LEVEL", or its English.
  const form = await evaluate('TORUMERIKA.tr("%1　%2点　レベル %3")');
  const want = form.replace("%1", entry.name).replace("%2", entry.points).replace("%3", entry.level);
  if (!/%1.*%2.*%3/.test(form) || text !== want) throw new Error(`the bar says "${text}", not "${want}"`);
});

await run("bar-links-back-to-the-board", async () => {
  const href = await evaluate('document.getElementById("watch-board").href');
  if (href !== `${serverUrl}/`) throw new Error(`the bar links to "${href}"`);
});

await send("Browser.grantPermissions", { origin: serverUrl, permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"] })
  .catch(() => {});
// The address the copy button put on the clipboard.
async function copiedLink() {
  await evaluate('TORUMERIKA.watching.copied = ""');
  await click("#watch-copy");
  await waitFor("the link copied", () => evaluate("TORUMERIKA.watching.copied"), 300);
  return evaluate("navigator.clipboard.readText().catch(() => TORUMERIKA.watching.copied)");
}
await run("copy-link-copies-the-watch", async () => {
  const link = await copiedLink();
  if (link !== `${serverUrl}/play/?watch=${record}`) throw new Error(`the link copied is "${link}"`);
});

// The watcher's keys and clicks are not the game's: a replay plays the journal's input only.
await run("watcher-input-ignored", async () => {
  await waitForFrame(600);
  await send("Input.dispatchKeyEvent", { type: "keyDown", code: "Escape", key: "Escape", windowsVirtualKeyCode: 27 });
  await send("Input.dispatchKeyEvent", { type: "keyUp", code: "Escape", key: "Escape", windowsVirtualKeyCode: 27 });
  await click("#canvas");
  await send("Input.dispatchKeyEvent", { type: "keyDown", code: "KeyZ", key: "z", windowsVirtualKeyCode: 90, text: "z" });
  await send("Input.dispatchKeyEvent", { type: "keyUp", code: "KeyZ", key: "z", windowsVirtualKeyCode: 90 });
});

await run("pause-stops-the-frame-count", async () => {
  await waitForFrame(900);
  await click("#watch-play");
  await waitFor("paused", () => evaluate("TORUMERIKA.watching.paused"), 60);
  await sleep(300);
  const held = await pageFrame();
  await sleep(1500);
  const after = await pageFrame();
  if (after !== held) throw new Error(`the frame count ran on from ${held} to ${after} while paused`);
  figures.pausedFrame = held;
  await screenshot("watch-paused");
  const barText = await evaluate('document.getElementById("watch-frames").textContent');
  if (!barText.includes(`frame ${held} /`)) throw new Error(`the bar says "${barText}" at frame ${held}`);
  await click("#watch-play");
  await waitFor("playing again", async () => (await pageFrame()) > held + 10, 60);
});

// A seek, paused: ahead to a later frame unseen, then back to an earlier one (the record starts
// again from an address that names the frame); each lands paused on the frame sought, whose
// picture watch.sh compares with the runner's.
async function seekTo(frame) {
  await evaluate(`(() => { const s = document.getElementById("watch-seek"); s.value = "${frame}";
    s.dispatchEvent(new Event("input")); s.dispatchEvent(new Event("change")); })()`);
}
async function landsPaused(frame) {
  await waitFor(`the seek to land on ${frame}`, async () =>
    (await pageFrame()) === frame && (await evaluate("TORUMERIKA.watching.paused && TORUMERIKA.watching.aheadTo === -1")));
  await sleep(700);
  const held = await pageFrame();
  if (held !== frame) throw new Error(`the seek to ${frame} stands at ${held}`);
  const painted = await evaluate("TORUMERIKA.watching.paintedFrame");
  if (painted !== frame) throw new Error(`the seek to ${frame} shows frame ${painted}`);
}
await run("seek-ahead-lands-paused-on-the-frame", async () => {
  // At ×4, where an odd frame is one the page would not show.
  await click("#watch-x4");
  await click("#watch-play");
  await waitFor("paused", () => evaluate("TORUMERIKA.watching.paused"), 60);
  const to = Math.min((await pageFrame()) + 700, end - 200) | 1;
  await seekTo(to);
  await landsPaused(to);
  figures.seekAheadFrame = to;
  await screenshot("watch-seek-ahead");
});
await run("seek-back-lands-paused-on-the-frame", async () => {
  const to = (figures.seekAheadFrame ?? 1500) - 350;
  // The record starts again: its trace is heard again from frame 0.
  lines.length = 0;
  await seekTo(to);
  await landsPaused(to);
  figures.seekBackFrame = to;
  await screenshot("watch-seek-back");
  const link = await copiedLink();
  if (link !== `${serverUrl}/play/?watch=${record}&at=${to}&paused`) throw new Error(`the link copied paused is "${link}"`);
  await click("#watch-play");
  await waitFor("playing again", async () => (await pageFrame()) > to + 10, 60);
});

await run("x4-runs-faster", async () => {
  await click("#watch-x1");
  const one = await pace(2000);
  await click("#watch-x4");
  const four = await pace(2000);
  await click("#watch-x2");
  const two = await pace(1500);
  await click("#watch-x4");
  figures.pace = { x1: one, x2: two, x4: four };
  if (!(four.fourFramesMillis < one.fourFramesMillis / 2) || !(two.fourFramesMillis < one.fourFramesMillis))
    throw new Error(`four frames take ${one.fourFramesMillis.toFixed(1)} ms at ×1, ` +
                    `${two.fourFramesMillis.toFixed(1)} at ×2, ${four.fourFramesMillis.toFixed(1)} at ×4`);
});

// The record ends on the frame its result was written, under the closed wipe: the page then
// shows the result screen as it stood before the wipe closed over it.
await run("plays-to-the-result-screen", async () => {
  await waitFor("the end of the record", () => evaluate("TORUMERIKA.watching.ended"), Infinity);
  const last = await pageFrame();
  figures.lastShownFrame = last;
  if (last !== end) throw new Error(`the page stopped on frame ${last}, the journal ends at ${end}`);
  const result = want.findLast((e) => e.event === "scene" && e.id === 20);
  figures.resultFrame = await evaluate("TORUMERIKA.watching.resultFrame");
  if (!result || !(figures.resultFrame >= result.frame + 30 && figures.resultFrame < end))
    throw new Error(`the result screen kept is frame ${figures.resultFrame}; the result came on ${result?.frame}, the record ends on ${end}`);
  if (!(await evaluate('Boolean(document.getElementById("watch-result"))')))
    throw new Error("no result screen over the canvas at the end");
  await sleep(1000);
  await screenshot("watch-result", 'document.getElementById("watch-result")');
  const status = await evaluate('document.getElementById("status").textContent');
  if (!/end/.test(status)) throw new Error(`the status line says "${status}"`);
  await send("Page.captureScreenshot", { format: "png" })
    .then(({ data }) => writeFileSync(`${out}/watch-page-at-the-end.png`, Buffer.from(data, "base64")));
});

// The watched record's trace is the one recorded, frame for frame: speed, pause and the
// watcher's input changed nothing of the game.
await run("same-trace-as-recorded", async () => {
  const want = readFileSync(wantTrace, "utf8").split("\n").filter(Boolean);
  const got = lines.filter((l) => JSON.parse(l).frame < end);
  const at = want.findIndex((line, i) => got[i] !== line);
  if (at >= 0 || got.length !== want.length)
    throw new Error(`line ${at + 1}: recorded ${want[at] ?? "(none)"}, watched ${got[at] ?? "(none)"}`);
  figures.traceLines = got.length;
});

await run("no-page-errors", async () => {
  const real = errors.filter((e) => !/^torumerika: /.test(e));
  if (real.length) throw new Error(real.slice(0, 3).join(" | "));
});

writeFileSync(`${out}/watch-figures.json`, JSON.stringify(figures, null, 2) + "\n");
close();
process.exit(exitStatus());
