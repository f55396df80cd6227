// The page as a ranking server serves it (/play/): the shared ranking is on, with its switch
// beside the canvas; a TrialMode game played on the server's seed is accepted and its place shown
// beside the canvas, even when Retry begins the next game as the result is recorded; a game
// finished offline waits in the page's outbox and goes out at the next visit, once; switched off,
// the page asks the server nothing. Prints one "PASS name" or "FAIL name: why" line per case.
//   node page_shared.mjs DEVTOOLS_PORT BASE_URL OUT
import { writeFileSync } from "node:fs";
import { connect, frameWaits } from "./devtools.mjs";

const [port, base, out] = process.argv.slice(2);
const pageUrl = `${base}/play/torumerika.html`;
const Scene = { Title: 0, TrialMode: 10, Result: 20 };

const { send, evaluate, listeners, close } = await connect(port);
let trace = [];
let said = [];      // the shared ranking's lines ("torumerika: Shared ranking ...")
let apiCalls = [];  // requests the page made to the server's API
listeners.push((method, params) => {
  if (method === "Runtime.consoleAPICalled") {
    const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
    if (text.startsWith("trace ")) trace.push(JSON.parse(text.slice(6)));
    else if (text.startsWith("torumerika: ")) said.push(text.slice(12));
  } else if (method === "Network.requestWillBeSent" && params.request.url.includes("/api/v1/")) {
    apiCalls.push(`${params.request.method} ${params.request.url}`);
  }
});
await send("Runtime.enable");
await send("Network.enable");
await send("Page.enable");
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const scene = (id, after = 0) => trace.find((e) => e.event === "scene" && e.id === id && e.frame >= after);
const waitForScene = (id, frames, after = 0) => waitFor(`scene ${id}`, () => scene(id, after), frames);
const waitForLine = (pattern, frames = 3000) =>
  waitFor(`a line like ${pattern}`, () => said.find((line) => pattern.test(line)), frames);

async function key(code, type, modifiers = 0) {
  const keys = { KeyZ: "z", ArrowDown: "ArrowDown", ShiftLeft: "Shift", ControlLeft: "Control" };
  await send("Input.dispatchKeyEvent", { type, code, key: keys[code] ?? code, modifiers,
    windowsVirtualKeyCode: { KeyZ: 90, ArrowDown: 40, ShiftLeft: 16, ControlLeft: 17 }[code] ?? 0 });
}
async function tap(code) {
  await key(code, "keyDown");
  await key(code, "keyUp");
}

async function open() {
  trace = [];
  await send("Page.navigate", { url: pageUrl });
  await waitForScene(Scene.Title, 3000);
  await waitForFrame(scene(Scene.Title).frame + 100);  // the title's wipe has opened
}

// The name typed on the result screen, then Shift + Ctrl carries out the panel's choice: Retry,
// or Title one step down.
async function recordName(name, toTitle) {
  await send("Input.insertText", { text: name });
  await waitForFrame((await pageFrame()) + 5);
  if (toTitle) await tap("ArrowDown");
  await key("ShiftLeft", "keyDown", 8);
  await key("ControlLeft", "keyDown", 10);
  await waitForFrame((await pageFrame()) + 2);
  await key("ControlLeft", "keyUp", 8);
  await key("ShiftLeft", "keyUp", 0);
}

// A TrialMode game from the title with no shot fired: five targets escape, NAME is typed on the
// result screen, and Shift + Ctrl carries out the panel's choice (Retry unless `toTitle`).
async function idleGame(name, toTitle) {
  const before = await pageFrame();
  await send("Input.dispatchMouseEvent", { type: "mouseMoved", x: 5, y: 5 });
  await tap("KeyZ");
  const game = await waitForScene(Scene.TrialMode, 300, before);
  await waitFor("the fifth miss", () => trace.some((e) => e.event === "miss" && e.misses === 5 && e.frame > game.frame), 2000);
  const result = await waitForScene(Scene.Result, 400, game.frame);
  await waitForFrame(result.frame + 90);
  await recordName(name, toTitle);
  await waitFor("the ranking write", () => trace.find((e) => e.event === "ranking-write" && e.frame > result.frame), 200);
  return game;
}

const outboxSize = () => evaluate("TORUMERIKA.shared.letters().then((l) => l.length)");
const shot = async (name) => {
  const { data } = await send("Page.captureScreenshot", { format: "png" });
  writeFileSync(`${out}/${name}.png`, Buffer.from(data, "base64"));
};

let failed = 0;
async function run(name, body) {
  try {
    const detail = await body();
    console.log(`PASS ${name}${detail ? ` (${detail})` : ""}`);
  } catch (error) {
    ++failed;
    console.log(`FAIL ${name}: ${error.message}`);
  }
}

await run("shared-ranking-on-with-its-switch", async () => {
  await open();
  const state = await evaluate(`({ checked: document.querySelector("#shared-switch input")?.checked,
    label: document.getElementById("shared-switch")?.textContent, line: document.getElementById("shared-verdict")?.textContent })`);
  if (state.checked !== true) throw new Error(`the switch is ${state.checked}`);
  if (!/Shared ranking on/.test(state.line)) throw new Error(`beside the canvas: '${state.line}'`);
  return state.label.trim();
});

await run("a-game-on-the-servers-seed-is-accepted-and-its-place-shown", async () => {
  said = [];
  const game = await idleGame("Pagey", false);  // Retry: the next game takes a seed in the same frame
  const reseed = trace.find((e) => e.event === "reseed" && e.frame === game.frame);
  if (!reseed) throw new Error("the game was not built on the server's seed");
  const line = await waitForLine(/^Shared ranking: (1st of 1 this week|refused.*)$/);
  if (!line.includes("1st of 1")) throw new Error(line);
  const board = await (await fetch(`${base}/api/v1/boards/week`)).json();
  if (board.total !== 1 || board.entries[0].name !== "Pagey") throw new Error(JSON.stringify(board));
  // The verdict in full on the panel under the bar, in the page's language, with the watch link.
  const panel = await evaluate(`(() => { const p = document.getElementById("shared-panel");
    return { hidden: p.hidden, lines: Array.from(p.children, (d) => d.textContent),
             links: Array.from(p.querySelectorAll("a"), (a) => a.href), lang: document.documentElement.lang,
             key: localStorage.getItem("torumerika.playerKey") }; })()`);
  const watch = `${base}/play/?watch=${board.entries[0].record}`;
  // The player's own records, at the digest of the key this browser sent.
  const me = await (await fetch(`${base}/api/v1/players/me`, { headers: { "Player-Key": panel.key } })).json();
  const records = `${base}/?player=${me.player}`;
  const want = panel.lang === "en"
    ? ["Shared ranking: the verdict", "This week: No. 1 of 1", "All time: No. 1 of 1",
       "Your best: No. 1 (level 1, 0 points)", `Watch: ${watch}`, `Your records: ${records}`]
    : ["共有ランキングの判定", "今週: 1 位（1 人中）", "全期間: 1 位（1 人中）",
       "あなたの最高: 1 位（レベル 1、0 点）", `再生: ${watch}`, `あなたの記録: ${records}`];
  if (panel.hidden || !/^[0-9a-f]+$/.test(me.player ?? "") || JSON.stringify(panel.lines) !== JSON.stringify(want) ||
      JSON.stringify(panel.links) !== JSON.stringify([watch, records]))
    throw new Error(`the panel: ${JSON.stringify({ ...panel, key: undefined })}`);
  await shot("shared-verdict");
  return line;
});

await run("a-game-finished-offline-waits-in-the-outbox-and-goes-out-once-at-the-next-visit", async () => {
  // The Retry game runs on a seed taken while the server could still be reached.
  said = [];
  await send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const retried = trace.filter((e) => e.event === "scene" && e.id === Scene.TrialMode).at(-1);
  await waitFor("the fifth miss", () => trace.some((e) => e.event === "miss" && e.misses === 5 && e.frame > retried.frame), 2000);
  const result = await waitForScene(Scene.Result, 400, retried.frame);
  await waitForFrame(result.frame + 90);
  await recordName("Offy", true);
  await waitForLine(/it waits in the outbox/);
  if ((await outboxSize()) !== 1) throw new Error(`the outbox holds ${await outboxSize()}`);
  await send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  said = [];
  await open();
  const line = await waitForLine(/^Shared ranking: (.* of 2 this week|refused.*)$/);
  if (line.includes("refused")) throw new Error(line);
  await waitFor("the outbox emptied", async () => (await outboxSize()) === 0, 600);
  // A third visit has nothing to send.
  await open();
  await waitForFrame((await pageFrame()) + 120);
  const board = await (await fetch(`${base}/api/v1/boards/week`)).json();
  if (board.total !== 2) throw new Error(`the board holds ${board.total}`);
  return line;
});

// "Pagey" is this browser's: its first game ranked the name. Another player's key taken in the
// settings panel makes the browser that player, whose game under the name is refused with the
// reason beside the canvas; the first key taken back (as carried from another machine) keeps it.
await run("another-players-game-under-an-owned-name-is-refused-with-why-and-the-carried-key-keeps-it", async () => {
  const keyShown = () => evaluate(`document.getElementById("player-key").value`);
  const take = async (typed) => {
    await evaluate(`(() => { document.getElementById("player-key-typed").value = ${JSON.stringify(typed)};
      document.getElementById("player-key-use").click(); })()`);
    return keyShown();
  };
  await open();
  const own = await keyShown();
  if (!/^[0-9a-f]{32}$/.test(own)) throw new Error(`the panel shows the key '${own}'`);
  const other = "0f".repeat(16);
  if ((await take("not a key")) !== own) throw new Error("a bad key was taken");
  if ((await take(other.toUpperCase().replace(/(.{8})/g, "$1 "))) !== other) throw new Error("the typed key was not taken");
  said = [];
  await idleGame("PAGEY", true);
  const line = await waitForLine(/^Shared ranking: (refused.*|.* this week)$/);
  if (!line.startsWith('Shared ranking: refused: name: "PAGEY" belongs to another player')) throw new Error(line);
  // The refusal's reason stands on the verdict's panel, in the page's language.
  const reason = line.slice("Shared ranking: refused: ".length);
  const shown = await evaluate(`Array.from(document.getElementById("shared-panel").children, (d) => d.textContent)`);
  const refusedIn = { en: "Refused: ", ja: "認められませんでした: " }[await evaluate(`document.documentElement.lang`)];
  if (shown[1] !== refusedIn + reason) throw new Error(`the panel: ${JSON.stringify(shown)}`);
  await shot("shared-name-refused");
  await open();
  if ((await take(own)) !== own) throw new Error("the first key was not taken back");
  said = [];
  await idleGame("pagey", true);
  const kept = await waitForLine(/^Shared ranking: (refused.*|.* this week)$/);
  if (kept.includes("refused")) throw new Error(kept);
  const mine = await (await fetch(`${base}/api/v1/players/me`, { headers: { "Player-Key": own } })).json();
  if (mine.total !== 3 || mine.names.join() !== "Pagey,Offy") throw new Error(JSON.stringify(mine));
  return line;
});

await run("switched-off-the-page-asks-the-server-nothing", async () => {
  await evaluate(`document.querySelector("#shared-switch input").click()`);
  await open();
  apiCalls = [];
  const before = await pageFrame();
  await tap("KeyZ");
  const game = await waitForScene(Scene.TrialMode, 300, before);
  await waitForFrame(game.frame + 120);
  if (trace.some((e) => e.event === "reseed")) throw new Error("a game was reseeded");
  if (apiCalls.length) throw new Error(`the page asked: ${apiCalls.join(", ")}`);
  const checked = await evaluate(`document.querySelector("#shared-switch input").checked`);
  if (checked) throw new Error("the switch did not stay off");
});

close();
process.exit(failed ? 1 : 0);
