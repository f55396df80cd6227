import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";

// Debian's node-ws: Node.js 18 (Debian 12's) has no WebSocket of its own. A node from elsewhere
// does not look in Debian's folder of modules, so that folder is named when the plain name fails.
const require = createRequire(import.meta.url);
function debianModule(name) {
  try {
    return require(name);
  } catch {
    return require(`/usr/share/nodejs/${name}`);
  }
}
const WebSocket = debianModule("ws");

// A connection to the first page of a running Chromium through the DevTools protocol:
// send(method, params), evaluate(expression) in the page, and the page's events to listeners.
export async function connect(port) {
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const target = targets.find((t) => t.type === "page");
  const socket = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = reject;
  });
  let nextId = 1;
  const waiting = new Map();
  const listeners = [];
  socket.onmessage = (message) => {
    const data = JSON.parse(message.data);
    if (data.id && waiting.has(data.id)) {
      const { resolve, reject } = waiting.get(data.id);
      waiting.delete(data.id);
      if (data.error) reject(new Error(JSON.stringify(data.error)));
      else resolve(data.result);
    } else if (data.method) {
      for (const listener of listeners) listener(data.method, data.params);
    }
  };
  function send(method, params = {}) {
    const id = nextId++;
    socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
  }
  async function evaluate(expression) {
    const result = await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.text}`);
    return result.result.value;
  }
  return { send, evaluate, listeners, close: () => socket.close() };
}

// Waits counted in the page's own frames (TORUMERIKA.frame), not in wall time: a loaded machine
// (or SwiftShader) slows the page and the test alike, and the game's timings are all in frames.
// The clock only ends a wait when the page has stopped making frames altogether.
export function frameWaits(evaluate, stalledMillis = 120000) {
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const pageFrame = () => evaluate("TORUMERIKA.frame");
  async function waitFor(what, predicate, frames = Infinity) {
    let start = null;
    let lastFrame = null, lastProgress = Date.now();
    for (;;) {
      // A page still loading (or reloading) has no game to ask yet.
      const value = await Promise.resolve().then(predicate).catch(() => false);
      if (value) return value;
      const frame = await pageFrame().catch(() => null);
      if (frame !== null && frame >= 0 && start === null) start = frame;
      if (frame !== lastFrame) {
        lastFrame = frame;
        lastProgress = Date.now();
      }
      if (start !== null && frame - start > frames)
        throw new Error(`no ${what} within ${frames} frames (from frame ${start} to ${frame})`);
      if (Date.now() - lastProgress > stalledMillis)
        throw new Error(`the page made no frame for ${stalledMillis / 1000} s waiting for ${what}`);
      await sleep(20);
    }
  }
  const waitForFrame = async (frame) => waitFor(`frame ${frame}`, async () => (await pageFrame()) >= frame);
  return { pageFrame, waitFor, waitForFrame };
}

// A pad as the browser's Gamepad API reports one in its standard layout (button 0 is A, 1 B,
// 2 X): install() puts it in the page as it stands (a page opened afresh needs it again),
// button(index, down) holds or lets go one of its buttons.
export function fakePad(evaluate) {
  const install = () => evaluate(`(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: "test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                  timestamp: 0, axes: [0, 0, 0, 0], buttons };
    window.testPad = pad;
    Object.defineProperty(navigator, "getGamepads", { configurable: true, value: () => [pad, null] });
  })()`);
  const button = (index, down) => evaluate(`(() => { const b = window.testPad.buttons[${index}];
    b.pressed = b.touched = ${down}; b.value = ${down ? 1 : 0}; window.testPad.timestamp += 1; })()`);
  return { install, button };
}

// Each case prints PASS or FAIL with its reason; the script's exit status tells whether any failed.
export function cases() {
  let failed = false;
  async function run(name, body) {
    try {
      await body();
      console.log(`PASS ${name}`);
    } catch (error) {
      failed = true;
      console.log(`FAIL ${name}: ${error.message}`);
    }
  }
  return { run, exitStatus: () => (failed ? 1 : 0) };
}

// The desktop runner replays the page's journal (with the page's own Item/ and no ranking) and
// must write `want`, the page's trace lines, line for line; throws where they part.
export function expectRunnerReplays(sim, pageItems, journal, want) {
  const work = mkdtempSync(join(tmpdir(), "torumerika-page-replay-"));
  try {
    mkdirSync(join(work, "game"));
    cpSync(pageItems, join(work, "Item"), { recursive: true });
    writeFileSync(join(work, "Item", "RankData.csv"), "");
    execFileSync(sim, ["--workdir", join(work, "game"), "--input", journal,
                       "--trace", join(work, "trace.jsonl")], { stdio: "ignore" });
    const got = readFileSync(join(work, "trace.jsonl"), "utf8").split("\n").filter(Boolean);
    const at = want.findIndex((line, i) => got[i] !== line);
    if (at >= 0 || got.length !== want.length)
      throw new Error(`the runner's trace differs at line ${at + 1}: page ${want[at]}, runner ${got[at]}`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
