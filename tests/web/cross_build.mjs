// Records journals in the web page (the game as emscripten builds it) for the native runner to
// replay: a TrialMode game that climbs levels with many hits, an EndlessMode stretch, and the
// menus. The page is played through real key and mouse events; each session starts from an
// empty browser storage, as the runner starts from an empty ranking. Writes NAME.replay (the
// journal up to the frame the page had reached) and NAME.jsonl (the page's trace before that
// frame) into OUT and prints "RECORDED name frames" or "FAIL cross-build-NAME: why".
//   node cross_build.mjs DEVTOOLS_PORT PAGE_URL OUT [NAME...]
import { writeFileSync } from "node:fs";
import { connect, frameWaits } from "./devtools.mjs";

const [port, pageUrl, out, ...only] = process.argv.slice(2);
const Scene = { Title: 0, TrialMode: 10, EndlessMode: 15, Pause: 18, Result: 20, Ranking: 30 };
const { send, evaluate, listeners, close } = await connect(port);
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let lines = [];
let trace = [];
listeners.push((method, params) => {
  if (method !== "Runtime.consoleAPICalled") return;
  const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
  if (!text.startsWith("trace ")) return;
  lines.push(text.slice(6));
  trace.push(JSON.parse(text.slice(6)));
});
const waitForScene = (id, frames, after = 0) =>
  waitFor(`scene ${id}`, () => trace.find((e) => e.event === "scene" && e.id === id && e.frame >= after), frames);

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
async function tap(code) {
  await key(code, "keyDown");
  await key(code, "keyUp");
  await waitForFrame((await pageFrame()) + 2);
}
// The mouse at the game's picture point (x, y): the tab is 640 x 480 plus the line under it.
async function mouse(type, x, y) {
  const box = await evaluate(`(() => {
    const c = Module.canvas, r = c.getBoundingClientRect(), s = Math.min(c.width / 640, c.height / 480);
    return { left: r.left + (c.width - 640 * s) / 2 * r.width / c.width,
             top: r.top + (c.height - 480 * s) / 2 * r.width / c.width, scale: s * r.width / c.width };
  })()`);
  await send("Input.dispatchMouseEvent", {
    type, x: box.left + (x + 0.5) * box.scale, y: box.top + (y + 0.5) * box.scale,
    button: type === "mouseMoved" ? "none" : "left", clickCount: 1, buttons: type === "mousePressed" ? 1 : 0,
  });
}

// Aims at the next target not yet aimed at and holds the button on it until it is hit or gone
// (the held button fires every fifth frame: a burst of shots). False when no target came by
// frame `until`.
async function shootATarget(since, until, aimed) {
  for (;;) {
    const now = await pageFrame();
    if (now > until) return false;
    const spawn = trace.find((e) => e.event === "spawn" && e.frame >= since && !aimed.has(e));
    if (!spawn) { await sleep(20); continue; }
    aimed.add(spawn);
    if (now > spawn.frame + 120) continue;
    const x = spawn.x - 200, y = 300 - spawn.y;
    await mouse("mouseMoved", x, y);
    await waitForFrame((await pageFrame()) + 30);
    await mouse("mousePressed", x, y);
    const hits = trace.filter((e) => e.event === "hit").length;
    const life = Math.max(10, spawn.frame + 185 - (await pageFrame()));
    await waitFor("a hit", () => trace.filter((e) => e.event === "hit").length > hits, life).catch(() => null);
    // A little more of the burst after the hit: shots that fly on past it.
    await waitForFrame((await pageFrame()) + 8);
    await mouse("mouseReleased", x, y);
    return true;
  }
}
async function shootFor(frames, enough = () => false) {
  const since = await pageFrame();
  const aimed = new Set();
  while ((await pageFrame()) < since + frames && !enough()) await shootATarget(since, since + frames, aimed);
}

const scenarios = {
  // A TrialMode game played well enough to climb, then lost on purpose, named and written.
  "trial-climb": { seed: 31337, play: async () => {
    const title = await waitForScene(Scene.Title, 1500);
    await waitForFrame(title.frame + 100);
    await tap("KeyZ");
    const play = await waitForScene(Scene.TrialMode, 200, title.frame);
    await shootFor(4000, () => trace.filter((e) => e.event === "levelup").length >= 4);
    await mouse("mouseMoved", 600, 20);  // every target escapes from here on
    await waitFor("the fifth miss", () => trace.some((e) => e.event === "miss" && e.misses === 5), 2500);
    const result = await waitForScene(Scene.Result, 300, play.frame);
    await waitForFrame(result.frame + 90);
    await send("Input.insertText", { text: "CROSS" });
    await waitForFrame((await pageFrame()) + 5);
    await tap("ArrowDown");
    await key("ShiftLeft", "keyDown", 8);
    await key("ControlLeft", "keyDown", 10);
    await waitForFrame((await pageFrame()) + 2);
    await key("ControlLeft", "keyUp", 8);
    await key("ShiftLeft", "keyUp", 0);
    await waitFor("the ranking write", () => trace.find((e) => e.event === "ranking-write"), 120);
    await waitForScene(Scene.Title, 300, result.frame);
  } },
  // EndlessMode: shots, hits, misses that never end it, then the pause menu back to the title.
  "endless": { seed: 4242, play: async () => {
    const title = await waitForScene(Scene.Title, 1500);
    await waitForFrame(title.frame + 100);
    await tap("ArrowDown");
    await tap("KeyZ");
    await waitForScene(Scene.EndlessMode, 200, title.frame);
    await shootFor(1800);
    const before = await pageFrame();
    await tap("Escape");
    const pause = await waitForScene(Scene.Pause, 120, before);
    await waitForFrame(pause.frame + 60);
    await tap("ArrowDown");
    await tap("KeyZ");
    await waitForScene(Scene.Title, 300, pause.frame);
  } },
  // The menus: the ranking and back, a TrialMode game paused, resumed, paused and left.
  "menus": { seed: 777, play: async () => {
    const title = await waitForScene(Scene.Title, 1500);
    await waitForFrame(title.frame + 100);
    await tap("ArrowDown");
    await tap("ArrowDown");
    await tap("KeyZ");
    const ranking = await waitForScene(Scene.Ranking, 200, title.frame);
    await waitForFrame(ranking.frame + 90);
    await tap("KeyZ");
    const back = await waitForScene(Scene.Title, 300, ranking.frame);
    await waitForFrame(back.frame + 100);
    await tap("KeyZ");
    const play = await waitForScene(Scene.TrialMode, 200, back.frame);
    await shootFor(500);
    await tap("Escape");
    const pause = await waitForScene(Scene.Pause, 120, play.frame);
    await waitForFrame(pause.frame + 60);
    await tap("KeyZ");
    await waitForScene(Scene.TrialMode, 200, pause.frame);
    await waitForFrame((await pageFrame()) + 120);
    const before = await pageFrame();
    await tap("Escape");
    const again = await waitForScene(Scene.Pause, 120, before);
    await waitForFrame(again.frame + 60);
    await tap("ArrowDown");
    await tap("KeyZ");
    await waitForScene(Scene.Title, 300, again.frame);
  } },
};

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 640, height: 520, deviceScaleFactor: 1, mobile: false });
const origin = new URL(pageUrl).origin;
let failed = false;
for (const [name, scenario] of Object.entries(scenarios)) {
  if (only.length && !only.includes(name)) continue;
  try {
    await send("Page.navigate", { url: "about:blank" });
    await send("Storage.clearDataForOrigin", { origin, storageTypes: "all" });
    lines = [];
    trace = [];
    await send("Page.navigate", { url: `${pageUrl}?seed=${scenario.seed}` });
    await waitFor("the first frame", async () => (await pageFrame()) >= 0);
    await scenario.play();
    await waitForFrame((await pageFrame()) + 30);
    const journal = await evaluate("TORUMERIKA.journalSoFar()");
    const end = /^(\d+) end$/m.exec(journal.split("\n").filter(Boolean).pop() ?? "");
    if (!end) throw new Error("the page gave no whole journal");
    const frames = Number(end[1]);
    writeFileSync(`${out}/${name}.replay`, journal);
    writeFileSync(`${out}/${name}.jsonl`, lines.filter((l) => JSON.parse(l).frame < frames).join("\n") + "\n");
    const count = (event) => trace.filter((e) => e.event === event && e.frame < frames).length;
    console.log(`RECORDED ${name} ${frames} frames, ${count("fire")} shots, ${count("hit")} hits, ` +
                `${count("levelup")} level-ups, ${count("miss")} misses`);
  } catch (error) {
    failed = true;
    console.log(`FAIL cross-build-${name}: ${error.message}`);
  }
}
close();
process.exit(failed ? 1 : 0);
