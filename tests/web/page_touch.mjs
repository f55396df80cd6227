// The page on a phone-sized touch screen, through the DevTools protocol's touch events: the
// on-screen buttons appear at the first touch, OK starts a game, a finger on a target hits it,
// the result screen takes a name through the hidden field, the phone keyboard's Enter ends the
// typing with the name's buttons kept, the keyboard's button takes it up again, and OK writes the
// record as 決定 does; the journal of that game replays in the runner as the page played it. Then the same
// page with a mouse only: no buttons. One "PASS name" / "FAIL name: why" line per case.
//   node page_touch.mjs DEVTOOLS_PORT PAGE_URL OUT NAME NAME_CP932_HEX SIM ITEM_DIR
import { spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { connect, frameWaits, cases } from "./devtools.mjs";

const [port, pageUrl, out, typedName, nameCp932Hex, sim, itemDir] = process.argv.slice(2);
const Scene = { Title: 0, TrialMode: 10, Result: 20 };
const { send, evaluate, listeners, close } = await connect(port);

let trace = [];
const lines = [];
const errors = [];
listeners.push((method, params) => {
  if (method === "Runtime.consoleAPICalled") {
    const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
    if (text.startsWith("trace ")) {
      trace.push(JSON.parse(text.slice(6)));
      lines.push(text.slice(6));
    } else if (params.type === "error") errors.push(text);
  } else if (method === "Runtime.exceptionThrown") {
    errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
  }
});
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const waitForScene = (id, frames, after = 0) =>
  waitFor(`scene ${id}`, () => trace.find((e) => e.event === "scene" && e.id === id && e.frame >= after), frames);

const { run, exitStatus } = cases();

// The game's picture point (x, y) in the viewport's CSS pixels, wherever the page letterboxes it.
const toViewport = (x, y) => evaluate(`(() => {
  const canvas = Module.canvas, rect = canvas.getBoundingClientRect();
  const scale = Math.min(canvas.width / 640, canvas.height / 480);
  const left = (canvas.width - 640 * scale) / 2, top = (canvas.height - 480 * scale) / 2;
  const toCss = rect.width / canvas.width;
  return [rect.left + (left + (${x} + 0.5) * scale) * toCss, rect.top + (top + (${y} + 0.5) * scale) * toCss];
})()`);
// The on-screen buttons that can be seen, by id.
const shownButtons = () => evaluate(`Array.from(document.querySelectorAll("#touch-buttons button"))
  .filter((b) => { const r = b.getBoundingClientRect(); return !b.hidden && r.width > 0 && r.height > 0; })
  .map((b) => b.id)`);
const centreOf = (id) => evaluate(`(() => {
  const r = document.getElementById("${id}").getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
})()`);

const finger = (type, [x, y]) =>
  send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
// A tap: the finger down and up at once, then two frames so the game has seen it.
// Both sent at once: the browser answers a touch only once the page has taken it, which can take
// seconds on a loaded machine, and the finger must not stay down that long.
async function tap(at) {
  await Promise.all([finger("touchStart", at), finger("touchEnd", at)]);
  await waitForFrame((await pageFrame()) + 2);
}
const tapButton = async (id) => tap(await centreOf(id));

await send("Runtime.enable");
await send("Page.enable");
// A phone held sideways.
await send("Emulation.setDeviceMetricsOverride", { width: 844, height: 390, deviceScaleFactor: 2, mobile: true });
await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
await send("Page.navigate", { url: pageUrl });

await run("touch-buttons-appear-at-the-first-touch", async () => {
  const title = await waitForScene(Scene.Title, 1000);
  await waitForFrame(title.frame + 90);
  const before = await shownButtons();
  if (before.length) throw new Error(`buttons before any touch: ${before}`);
  await tap(await toViewport(320, 400));
  const shown = (await shownButtons()).sort().join(" ");
  if (shown !== "touch-back touch-down touch-ok touch-up")
    throw new Error(`after a touch the page shows [${shown}]`);
  const shot = await send("Page.captureScreenshot", { format: "png" });
  writeFileSync(`${out}/touch-phone-title.png`, Buffer.from(shot.data, "base64"));
});

let play;
await run("touch-ok-starts-trial-mode", async () => {
  const before = await pageFrame();
  await tapButton("touch-ok");
  play = await waitForScene(Scene.TrialMode, 200, before);
});

// A finger on a target: the marker eases to it and the held finger fires every fifth frame, as
// a held mouse button does, until the target is hit. Then a tap of its own fires a shot.
await run("finger-on-a-target-hits-it", async () => {
  if (!play) throw new Error("no game");
  const hits = () => trace.filter((e) => e.event === "hit" && e.frame >= play.frame).length;
  for (let tries = 0; hits() === 0 && tries < 3; ++tries) {
    const spawn = await waitFor("a target", () => trace.filter((e) => e.event === "spawn" && e.frame >= play.frame)[tries], 400);
    const at = await toViewport(spawn.x - 200, 300 - spawn.y);
    await finger("touchStart", at);
    await waitFor("a hit", () => hits() > 0, Math.max(10, spawn.frame + 185 - (await pageFrame()))).catch(() => null);
    await finger("touchEnd", at);
  }
  if (hits() === 0) throw new Error("three targets touched, none hit");
  const before = await pageFrame();
  await tap(await toViewport(320, 240));
  await waitFor("a shot from a tap", () => trace.some((e) => e.event === "fire" && e.frame >= before), 30);
});

await run("touch-result-takes-a-name-and-confirms", async () => {
  // Fingers off: every target escapes.
  await waitFor("the fifth miss", () => trace.some((e) => e.event === "miss" && e.misses === 5), 1600);
  const result = await waitForScene(Scene.Result, 300);
  await waitForFrame(result.frame + 90);
  const shown = await shownButtons();
  if (!shown.includes("touch-confirm")) throw new Error(`the result screen shows [${shown}]`);
  const shot = await send("Page.captureScreenshot", { format: "png" });
  writeFileSync(`${out}/touch-phone-result.png`, Buffer.from(shot.data, "base64"));
  // The keyboard's button puts the focus in the hidden field, inside the touch (what a phone
  // needs to open its keyboard); the phone's keyboard then types into that field.
  await evaluate('document.getElementById("text-entry").blur()');
  await tapButton("touch-keyboard");
  if (!(await evaluate('document.activeElement === document.getElementById("text-entry")')))
    throw new Error("the hidden field has no focus after the keyboard button");
  await send("Input.insertText", { text: typedName });
  await waitForFrame((await pageFrame()) + 5);
  // The phone keyboard's Enter names no key code: the field sees a line break, the game Return.
  await send("Input.dispatchKeyEvent", { type: "keyDown", key: "Enter", code: "", text: "\r", unmodifiedText: "\r" });
  await send("Input.dispatchKeyEvent", { type: "keyUp", key: "Enter", code: "" });
  await waitForFrame((await pageFrame()) + 5);
  if (await evaluate("TORUMERIKA.listening")) throw new Error("the keyboard's Enter did not end the typing");
  const kept = await shownButtons();
  if (!kept.includes("touch-confirm") || !kept.includes("touch-keyboard"))
    throw new Error(`after Enter the result screen shows [${kept}]`);
  await tapButton("touch-keyboard");
  await waitForFrame((await pageFrame()) + 3);
  if (!(await evaluate("TORUMERIKA.listening")) ||
      !(await evaluate('document.activeElement === document.getElementById("text-entry")')))
    throw new Error("the keyboard's button did not give the name its keys again");
  await send("Input.insertText", { text: "x" });
  await waitForFrame((await pageFrame()) + 5);
  await tapButton("touch-down");  // Retry -> Title
  await tapButton("touch-ok");  // as 決定 does on the result screen
  const write = await waitFor("the ranking write", () => trace.find((e) => e.event === "ranking-write"), 90);
  if (!write.ok) throw new Error("the ranking write failed");
  const next = await waitFor("the next scene", () => trace.find((e) => e.event === "scene" && e.frame >= write.frame), 200);
  if (next.id !== Scene.Title) throw new Error(`Down then confirm went to scene ${next.id}, want the title`);
  const file = Buffer.from(await evaluate("TORUMERIKA.readRanking()"));
  if (!file.toString("hex").startsWith(nameCp932Hex + "782c"))
    throw new Error(`the ranking starts ${file.subarray(0, 16).toString("hex")}, want ${nameCp932Hex}782c (the name, "x,")`);
  const gone = await shownButtons();
  if (gone.includes("touch-confirm")) throw new Error("the confirm button stays on the title");
});

// The journal of the touch game, replayed by the runner from the same empty ranking: the same
// trace line for line.
await run("touch-journal-replays-in-the-runner", async () => {
  await waitForFrame((await pageFrame()) + 30);
  const journal = await evaluate("TORUMERIKA.journalSoFar()");
  const end = /^(\d+) end$/m.exec(journal.trim().split("\n").pop() ?? "");
  if (!end) throw new Error("no whole journal");
  if (!/ mouse \d+ \d+$/m.test(journal) || !/ button/m.test(journal))
    throw new Error("the journal holds no mouse from the finger");
  writeFileSync(`${out}/touch-session.replay`, journal);
  const work = mkdtempSync(`${tmpdir()}/touch-replay-`);
  try {
    mkdirSync(`${work}/game`);
    cpSync(itemDir, `${work}/Item`, { recursive: true });
    writeFileSync(`${work}/Item/RankData.csv`, "");
    const ran = spawnSync(sim, ["--workdir", `${work}/game`, "--input", `${out}/touch-session.replay`,
                                "--trace", `${out}/touch-sim-replay.jsonl`], { encoding: "utf8" });
    const want = lines.filter((l) => JSON.parse(l).frame < Number(end[1]));
    want.push(`{"frame":${end[1]},"event":"quit"}`);
    const got = readFileSync(`${out}/touch-sim-replay.jsonl`, "utf8").split("\n").filter(Boolean);
    const at = want.findIndex((l, i) => got[i] !== l);
    if (at >= 0 || got.length !== want.length)
      throw new Error(`line ${at + 1}: page ${want[at]}, runner ${got[at]} ${(ran.stderr || "").slice(0, 200)}`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

// A desktop with a mouse only: clicks and keys, never a button on the picture.
await run("mouse-only-shows-no-buttons", async () => {
  await send("Emulation.setTouchEmulationEnabled", { enabled: false });
  await send("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
  trace = [];
  await send("Page.reload", {});
  await waitFor("the reloaded page", () => trace.some((e) => e.event === "scene"));
  const title = await waitForScene(Scene.Title, 1000);
  await waitForFrame(title.frame + 60);
  const [x, y] = await toViewport(320, 400);
  for (const type of ["mouseMoved", "mousePressed", "mouseReleased"])
    await send("Input.dispatchMouseEvent", { type, x, y, button: type === "mouseMoved" ? "none" : "left", clickCount: 1 });
  await send("Input.dispatchKeyEvent", { type: "keyDown", code: "KeyZ", key: "z", windowsVirtualKeyCode: 90, text: "z" });
  await send("Input.dispatchKeyEvent", { type: "keyUp", code: "KeyZ", key: "z", windowsVirtualKeyCode: 90 });
  await waitForScene(Scene.TrialMode, 200, title.frame);
  const shown = await shownButtons();
  if (shown.length || (await evaluate('document.getElementById("touch-buttons") !== null')))
    throw new Error(`a mouse-only page made its touch buttons: [${shown}]`);
});

await run("touch-no-page-errors", async () => {
  if (errors.length) throw new Error(errors.slice(0, 5).join(" | "));
});

close();
process.exit(exitStatus());
