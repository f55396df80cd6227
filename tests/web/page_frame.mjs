// The page around the game as a player first meets it, in a Chromium started for the purpose:
//   sound-waits   (sound held until a gesture, as a browser does by default) the notice over the canvas until the first key;
//                 fullscreen by F11 and by the button
//   touch-sound   (sound held until a gesture) a phone held upright: the notice speaks of a tap and
//                 no button covers it, the hint to turn the phone stands clear of the picture and
//                 the buttons, the first tap starts the sound; held sideways, no hint
//   no-webgl      (WebGL switched off) the message in place of the game, which is not loaded;
//                 with JavaScript off, the message that says so
// Prints one "PASS name" or "FAIL name: why" line per case; screenshots go into OUT.
//   node page_frame.mjs sound-waits|touch-sound|no-webgl DEVTOOLS_PORT PAGE_URL OUT
import { writeFileSync } from "node:fs";
import { connect, cases } from "./devtools.mjs";

const [what, port, pageUrl, out] = process.argv.slice(2);
const { send, evaluate, close } = await connect(port);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const { run, exitStatus } = cases();
// Wall-clock waits: these cases wait on the browser, not on the game's frames.
async function waitFor(what, predicate, millis = 60000) {
  for (const end = Date.now() + millis; Date.now() < end; await sleep(50)) {
    const value = await Promise.resolve().then(predicate).catch(() => false);
    if (value) return value;
  }
  throw new Error(`no ${what} within ${millis / 1000} s`);
}
async function screenshot(name) {
  const { data } = await send("Page.captureScreenshot", { format: "png" });
  writeFileSync(`${out}/${name}.png`, Buffer.from(data, "base64"));
}
// Shown: laid out with a size and not hidden.
const shown = (selector) => evaluate(`(() => {
  const element = document.querySelector(${JSON.stringify(selector)});
  return Boolean(element && element.getClientRects().length && getComputedStyle(element).visibility !== "hidden");
})()`);
const text = (selector) => evaluate(`document.querySelector(${JSON.stringify(selector)})?.textContent ?? ""`);
async function key(code, keyName, keyCode) {
  for (const type of ["keyDown", "keyUp"])
    await send("Input.dispatchKeyEvent", { type, code, key: keyName, windowsVirtualKeyCode: keyCode });
}

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });

if (what === "sound-waits") {
  await send("Page.navigate", { url: pageUrl });
  await run("sound-notice-until-the-first-key", async () => {
    await waitFor("sound device", () => evaluate("TORUMERIKA.audio && TORUMERIKA.frame >= 0"));
    const state = await evaluate("TORUMERIKA.audio.context.state");
    if (state === "running") throw new Error("the browser let the sound play before any gesture");
    await waitFor("notice", () => shown("#sound-notice"), 5000);
    const notice = await text("#sound-notice");
    // In the page's language: English, or both where it speaks Japanese.
    if (!notice.includes("Click or press a key for sound")) throw new Error(`the notice says "${notice}"`);
    await screenshot("sound-notice");
    await key("KeyX", "x", 88);
    await waitFor("running sound", () => evaluate('TORUMERIKA.audio.context.state === "running"'), 10000);
    await waitFor("the notice gone", async () => !(await shown("#sound-notice")), 5000);
  });

  // The frame (canvas and all) takes the whole tab, and gives it back.
  const fullscreen = () => evaluate(`(() => {
    const element = document.fullscreenElement, canvas = Module.canvas.getBoundingClientRect();
    return { id: element ? element.id : null, canvas: [canvas.width, canvas.height], tab: [innerWidth, innerHeight] };
  })()`);
  const enteredWhole = async () => {
    const state = await waitFor("fullscreen", async () => { const s = await fullscreen(); return s.id && s; }, 5000);
    if (state.id !== "frame" || state.canvas[0] !== state.tab[0] || state.canvas[1] !== state.tab[1])
      throw new Error(`fullscreen ${state.id}, canvas ${state.canvas} in a tab of ${state.tab}`);
  };
  const left = () => waitFor("fullscreen left", async () => (await fullscreen()).id === null, 5000);
  await run("fullscreen-by-f11", async () => {
    await key("F11", "F11", 122);
    await enteredWhole();
    await key("F11", "F11", 122);
    await left();
  });
  await run("fullscreen-by-the-button", async () => {
    const at = await evaluate(`(() => { const r = document.getElementById("fullscreen").getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    for (const type of ["mousePressed", "mouseReleased"])
      await send("Input.dispatchMouseEvent", { type, x: at[0], y: at[1], button: "left", clickCount: 1 });
    await enteredWhole();
    await evaluate("document.exitFullscreen()");
    await left();
  });
}

if (what === "touch-sound") {
  const rectOf = (selector) => evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  })()`);
  const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  // The letterboxed picture, in the viewport's CSS pixels.
  const picture = () => evaluate(`(() => {
    const canvas = Module.canvas, rect = canvas.getBoundingClientRect();
    const scale = Math.min(rect.width / 640, rect.height / 480);
    const left = rect.left + (rect.width - 640 * scale) / 2, top = rect.top + (rect.height - 480 * scale) / 2;
    return [left, top, left + 640 * scale, top + 480 * scale];
  })()`);
  const finger = (type) => send("Input.dispatchTouchEvent",
    { type, touchPoints: type === "touchEnd" ? [] : [{ x: 195, y: 600, id: 1 }] });
  await send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await send("Page.navigate", { url: pageUrl });
  await run("touch-notice-says-tap-and-no-button-covers-it", async () => {
    await waitFor("sound device", () => evaluate("TORUMERIKA.audio && TORUMERIKA.frame >= 0"));
    await waitFor("notice", () => shown("#sound-notice"), 5000);
    const notice = await text("#sound-notice");
    // In the page's language: English, or both where it speaks Japanese.
    if (!notice.includes("Tap or press a key for sound")) throw new Error(`the notice says "${notice}"`);
    // The finger down: the buttons come, the sound waits for it to lift (a touchstart gives the
    // page no activation).
    await finger("touchStart");
    await waitFor("the touch buttons", () => shown("#touch-back"), 5000);
    const [at, back, hint, shownPicture] = [await rectOf("#sound-notice"), await rectOf("#touch-back"),
                                            await rectOf("#turn-hint"), await picture()];
    if (overlap(at, back)) throw new Error(`the Esc button ${back} covers the notice ${at}`);
    if (!(await shown("#turn-hint"))) throw new Error("no hint to turn the phone held upright");
    if (overlap(hint, shownPicture) || overlap(hint, back) || overlap(hint, at))
      throw new Error(`the hint ${hint} lies over the picture ${shownPicture}, Esc ${back} or the notice ${at}`);
    await screenshot("touch-portrait");
  });
  await run("touch-first-tap-starts-the-sound", async () => {
    await finger("touchEnd");
    await waitFor("running sound", () => evaluate('TORUMERIKA.audio.context.state === "running"'), 10000);
    await waitFor("the notice gone", async () => !(await shown("#sound-notice")), 5000);
  });
  await run("touch-sideways-shows-no-hint", async () => {
    await send("Emulation.setDeviceMetricsOverride", { width: 844, height: 390, deviceScaleFactor: 2, mobile: true });
    await waitFor("the hint gone", async () => !(await shown("#turn-hint")), 5000);
  });
}

if (what === "no-webgl") {
  await send("Page.navigate", { url: pageUrl });
  await run("no-webgl-says-so", async () => {
    await waitFor("the message", () => shown("#no-webgl"), 20000);
    const message = await text("#no-webgl");
    if (!/WebGL 2/.test(message)) throw new Error(`the message says "${message}"`);
    if (await shown("#canvas")) throw new Error("the blank canvas is still shown");
    const status = await text("#status");
    if (status) throw new Error(`the status line still says "${status}"`);
    await sleep(1000);
    const fetched = await evaluate(`performance.getEntriesByType("resource").map((e) => e.name)
      .filter((name) => /torumerika\\.(js|wasm|data)$/.test(name))`);
    if (fetched.length) throw new Error(`the game was loaded all the same: ${fetched.join(" ")}`);
    await screenshot("no-webgl");
  });
  await run("no-javascript-says-so", async () => {
    await send("Emulation.setScriptExecutionDisabled", { value: true });
    await send("Page.navigate", { url: pageUrl });
    await waitFor("the message", async () => /JavaScript/.test(await text("noscript .no-game")) && shown("noscript .no-game"), 20000);
    await screenshot("no-javascript");
    await send("Emulation.setScriptExecutionDisabled", { value: false });
  });
}

close();
process.exit(exitStatus());
