// The page's settings as a player meets them, in a running headless Chromium through the
// DevTools protocol: what the browser keeps is read at start ([keys], volumes, a bad value), the
// panel changes it at once and the browser keeps it over a reload. Prints one "PASS name" or
// "FAIL name: why" line per case.
//   node page_settings.mjs DEVTOOLS_PORT PAGE_URL OUT SIM PAGE_ITEM_DIR
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { connect, fakePad, frameWaits, expectRunnerReplays } from "./devtools.mjs";

const [port, pageUrl, out, sim, pageItems] = process.argv.slice(2);
const Scene = { Title: 0, TrialMode: 10 };
const storageKey = "torumerika.settings";

const { send, evaluate, listeners, close } = await connect(port);
let trace = [];
let traceLines = [];
listeners.push((method, params) => {
  if (method !== "Runtime.consoleAPICalled") return;
  const text = params.args.map((a) => a.value ?? "").join(" ");
  if (text.startsWith("trace ")) {
    trace.push(JSON.parse(text.slice(6)));
    traceLines.push(text.slice(6));
  }
});
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const sceneAfter = (id, after) => trace.find((e) => e.event === "scene" && e.id === id && e.frame >= after);

const keys = { KeyZ: ["z", 90], KeyX: ["x", 88], KeyO: ["o", 79], ArrowDown: ["ArrowDown", 40], ArrowUp: ["ArrowUp", 38],
               Escape: ["Escape", 27] };
async function tap(code) {
  const [key, keyCode] = keys[code];
  const typed = key.length === 1 ? { text: key } : {};
  await send("Input.dispatchKeyEvent", { type: "keyDown", code, key, windowsVirtualKeyCode: keyCode, ...typed });
  await send("Input.dispatchKeyEvent", { type: "keyUp", code, key, windowsVirtualKeyCode: keyCode });
  await waitForFrame((await pageFrame()) + 2);
}

// The page opened afresh with `stored` as the browser's entry (text as stored; null: none): the
// entry is written from a page of the same address that runs no game.
const origin = new URL(pageUrl).origin;
async function openWith(stored) {
  await send("Page.navigate", { url: "about:blank" });
  await send("Storage.clearDataForOrigin", { origin, storageTypes: "all" });
  await send("Page.navigate", { url: `${origin}/no-game-here` });
  await waitFor("the blank page", () => evaluate(`location.pathname === "/no-game-here"`));
  if (stored !== null)
    await evaluate(`localStorage.setItem(${JSON.stringify(storageKey)}, ${JSON.stringify(stored)})`);
  trace = [];
  traceLines = [];
  await send("Page.navigate", { url: pageUrl });
  await waitFor("the first frame", async () => (await pageFrame()) >= 0);
}
const storedNow = () => evaluate(`localStorage.getItem(${JSON.stringify(storageKey)})`);
const warningsShown = () => evaluate(`document.getElementById("settings-warnings").textContent`);
const panelValue = (id) => evaluate(`document.getElementById(${JSON.stringify(id)}).value`);
// The pad column: the buttons shown beside each game key's keys.
const gameKeys = ["Z", "UP", "DOWN", "ESCAPE", "LSHIFT", "LCONTROL"];
const padsShown = () => evaluate(`${JSON.stringify(gameKeys)}.map((k) => document.getElementById("pad-" + k).textContent)`);
const expectPads = async (want) => {
  const shown = await padsShown();
  if (JSON.stringify(shown) !== JSON.stringify(want)) throw new Error(`the pad column shows ${JSON.stringify(shown)}`);
};
// The options' page of keys names the buttons so by default.
const defaultPads = ["a, righttrigger", "dpup", "dpdown", "back, start", "leftshoulder+rightshoulder",
                     "leftshoulder+rightshoulder"];
const storedKeys = async () => JSON.stringify(JSON.parse((await storedNow()) || "{}").keys);
const { install: installPad, button: padButton } = fakePad(evaluate);
// A pad button held for a few frames, then let go.
async function padTap(index) {
  await padButton(index, true);
  await waitForFrame((await pageFrame()) + 6);
  await padButton(index, false);
  await waitForFrame((await pageFrame()) + 2);
}
// The panel as the player uses it: a range dragged, a choice picked, a field typed and left.
const setRange = (id, value) => evaluate(`(() => { const c = document.getElementById(${JSON.stringify(id)});
  c.value = ${JSON.stringify(String(value))}; c.dispatchEvent(new Event("input")); })()`);
const setChoice = (id, value) => evaluate(`(() => { const c = document.getElementById(${JSON.stringify(id)});
  c.value = ${JSON.stringify(value)}; c.dispatchEvent(new Event("change")); })()`);
// The gains of the music (or of the effects), as the game's sounds stand in Web Audio.
const gains = (music) => evaluate(`TORUMERIKA.audio.sounds.filter((s) => s.music === ${music}).map((s) => s.gain)`);

const results = [];
async function run(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`PASS ${name}`);
  } catch (error) {
    results.push(false);
    console.log(`FAIL ${name}: ${error.message}`);
  }
}

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 640, height: 520, deviceScaleFactor: 1, mobile: false });

// Z = X: on the title Z does nothing and X confirms; a key typed into the panel is the panel's.
// The journal holds the game keys, so the runner replays it without the settings to the page's
// own trace.
await run("stored-keys-remap-z-to-x", async () => {
  await openWith(JSON.stringify({ keys: { Z: "X" } }));
  const title = await waitFor("the title", () => sceneAfter(Scene.Title, 0), 1000);
  await waitForFrame(title.frame + 100);
  await tap("KeyZ");
  // The player opens the panel and types into one of its fields.
  await evaluate(`document.getElementById("settings").open = true`);
  await evaluate(`document.getElementById("key-DOWN").focus()`);
  if (!(await evaluate(`document.activeElement.id === "key-DOWN"`))) throw new Error("the field takes no focus");
  await tap("KeyX");
  await evaluate(`(() => { const f = document.getElementById("key-DOWN"); f.value = ""; f.blur(); })()`);
  // A confirm shows as the next scene only once the wipe has closed (45 frames).
  const quiet = await pageFrame();
  await waitForFrame(quiet + 90);
  if (sceneAfter(Scene.TrialMode, title.frame)) throw new Error("Z, or X typed into the panel, left the title");
  await tap("KeyX");
  await waitFor("TrialMode after X", () => sceneAfter(Scene.TrialMode, quiet), 200);

  const journal = await evaluate("TORUMERIKA.journalSoFar()");
  const end = Number(/^(\d+) end$/m.exec(journal)?.[1]);
  if (!/^\d+ key Z down$/m.test(journal) || / key X /.test(journal))
    throw new Error("the journal does not hold X's press as Z's");
  writeFileSync(`${out}/settings-keys.replay`, journal);
  const want = traceLines.filter((line) => JSON.parse(line).frame < end);
  want.push(`{"frame":${end},"event":"quit"}`);

  expectRunnerReplays(sim, pageItems, `${out}/settings-keys.replay`, want);
});

// Music at 0 is silent while the effects play; the panel's change reaches every music sound at
// once, by the loudness curve (half the volume: 10 dB less), and is stored as the desktop writes it.
await run("stored-volume-reaches-the-audio", async () => {
  await openWith(JSON.stringify({ music_volume: "0" }));
  await waitFor("the title", () => sceneAfter(Scene.Title, 0), 1000);
  const [music, effects] = [await gains(true), await gains(false)];
  if (music.length === 0 || music.some((g) => g !== 0)) throw new Error(`music gains ${music}`);
  if (!effects.some((g) => g > 0)) throw new Error(`effects gains ${effects}`);
  // Both in one go, so that no frame of the game (a fade) comes between them.
  const [full, half] = await evaluate(`(() => {
    const range = document.getElementById("setting-music_volume");
    const music = () => TORUMERIKA.audio.sounds.filter((s) => s.music).map((s) => s.gain);
    range.value = "100"; range.dispatchEvent(new Event("input")); const full = music();
    range.value = "50"; range.dispatchEvent(new Event("input")); return [full, music()]; })()`);
  const ratios = full.map((g, i) => half[i] / g).filter((r) => !Number.isNaN(r));
  if (ratios.length === 0 || ratios.some((r) => Math.abs(r - Math.sqrt(0.1)) > 1e-4))
    throw new Error(`music at 50 against 100: ${ratios}`);
  const stored = JSON.parse(await storedNow());
  if (stored.music_volume !== "50") throw new Error(`stored ${JSON.stringify(stored)}`);
});

// What cannot be taken warns in the desktop's words and keeps the default; the entry stays as
// the player left it. An entry that is no JSON is never written over: a change is kept for this
// visit only.
const badEntries = {
  "bad-values": [JSON.stringify({ music_volume: "loud", keys: { Z: "NOPE", pad_a: "NOPE", pad_trigger: "Z" } }),
                 ["'music_volume' cannot be 'loud'; the default is kept",
                  "unknown key 'NOPE'; 'Z' keeps what it had", "unknown key 'NOPE'; 'pad_a' keeps what it had",
                  "unknown pad button 'trigger'"]],
  "not-json": ["{music_volume: 40",
               ["cannot be read", "the defaults are used and they are left as they are"]],
};
for (const [name, [stored, words]] of Object.entries(badEntries)) {
  await run(`bad-stored-settings-warn (${name})`, async () => {
    await openWith(stored);
    await waitFor("warnings", async () => (await warningsShown()) !== "", 100);
    const shown = await warningsShown();
    for (const w of words) if (!shown.includes(w)) throw new Error(`the page warns "${shown}"`);
    if ((await panelValue("setting-music_volume")) !== "100") throw new Error("music is not at its default");
    await expectPads(defaultPads);
    if ((await storedNow()) !== stored) throw new Error(`the entry became ${await storedNow()}`);
    if (name === "not-json") {
      await setChoice("setting-scale", "integer");
      if ((await storedNow()) !== stored) throw new Error(`a change wrote over it: ${await storedNow()}`);
      if (!(await warningsShown()).includes("kept for this visit only")) throw new Error("no word of it");
      if ((await panelValue("setting-scale")) !== "integer") throw new Error("the change was lost");
    }
  });
}

// The game's options screen (O on the title) and the panel are one set of rows under the same
// names: the frame-rate figure switched off in the game is stored and shown by the panel at once.
await run("options-screen-and-panel-share-their-rows", async () => {
  await openWith(null);
  const title = await waitFor("the title", () => sceneAfter(Scene.Title, 0), 1000);
  await waitForFrame(title.frame + 60);
  const label = await evaluate(`document.querySelector('label[for="setting-frame_rate"]')?.textContent ?? ""`);
  if (label !== "Frame rate figure" && label !== "フレームレート表示")
    throw new Error(`the panel calls the frame-rate row "${label}", not what the options screen does`);
  await tap("KeyO");
  for (let i = 0; i < 5; ++i) await tap("ArrowDown");
  await tap("KeyZ");
  await tap("Escape");
  if ((await panelValue("setting-frame_rate")) !== "false")
    throw new Error(`the panel shows frame_rate ${await panelValue("setting-frame_rate")}`);
  if (JSON.parse((await storedNow()) || "{}").frame_rate !== "false") throw new Error(`stored ${await storedNow()}`);
  // Closed, the title takes its keys again: Z starts TrialMode.
  const before = await pageFrame();
  await tap("KeyZ");
  await waitFor("TrialMode", () => sceneAfter(Scene.TrialMode, before), 200);
});

// The options' page of keys and the panel's [keys] rows are one set under the same names: X (or
// the pad's B) pressed for "shoot" in the game is stored as the panel's row and shown there at
// once, and X (or B) then starts TrialMode.
const givenInTheGame = {
  keys: { press: () => tap("KeyX"), shown: () => panelValue("key-Z"), want: "X", stored: { Z: "X" } },
  pad: { press: () => padTap(1), shown: async () => (await padsShown())[0], want: "a, b, righttrigger",
         stored: { pad_b: "Z" } },
};
for (const [how, { press, shown, want, stored }] of Object.entries(givenInTheGame)) {
  await run(`options-keys-and-panel-share-their-rows (${how})`, async () => {
    await openWith(null);
    await installPad();
    const title = await waitFor("the title", () => sceneAfter(Scene.Title, 0), 1000);
    await waitForFrame(title.frame + 60);
    const label = await evaluate(`document.querySelector('label[for="key-Z"]')?.textContent ?? ""`);
    if (label !== "Shoot, choose" && label !== "撃つ・決定")
      throw new Error(`the panel calls the Z row "${label}", not what the options screen does`);
    await expectPads(defaultPads);
    await tap("KeyO");
    for (let i = 0; i < 2; ++i) await tap("ArrowUp");
    await tap("KeyZ");
    await tap("KeyZ");
    await press();
    if ((await shown()) !== want) throw new Error(`the panel shows ${await shown()} for Z`);
    if ((await storedKeys()) !== JSON.stringify(stored)) throw new Error(`stored ${await storedNow()}`);
    await tap("Escape");
    await tap("Escape");
    const before = await pageFrame();
    await press();
    await waitFor("TrialMode", () => sceneAfter(Scene.TrialMode, before), 200);
  });
}

// The panel's pad column gives a pad button as the options' page of keys does: a click on the
// cell, then the button. The press is the panel's: the title stays, though the button stands for
// "shoot" at once (the next press starts TrialMode). The journal holds that press as Z, so the
// runner replays it without the settings to the page's own trace.
await run("panel-pad-cell-takes-the-button-pressed", async () => {
  await openWith(null);
  await installPad();
  const title = await waitFor("the title", () => sceneAfter(Scene.Title, 0), 1000);
  await waitForFrame(title.frame + 100);
  await evaluate(`document.getElementById("settings").open = true`);
  await evaluate(`document.getElementById("pad-Z").click()`);
  if ((await padsShown())[0] !== "？" && (await padsShown())[0] !== "?") throw new Error("the cell does not wait");
  // The wait counts a button pressed once it has begun, a frame after the click.
  await waitForFrame((await pageFrame()) + 2);
  await padTap(2);  // X
  const said = await evaluate(`document.getElementById("settings-pad-said").textContent`);
  if (said !== "[keys] pad_x = Z") throw new Error(`the panel says "${said}"`);
  if ((await storedKeys()) !== JSON.stringify({ pad_x: "Z" })) throw new Error(`stored ${await storedNow()}`);
  await expectPads(["a, x, righttrigger", ...defaultPads.slice(1)]);
  const quiet = await pageFrame();
  await waitForFrame(quiet + 90);
  if (sceneAfter(Scene.TrialMode, title.frame)) throw new Error("the press given to the panel left the title");
  await padTap(2);
  await waitFor("TrialMode after X", () => sceneAfter(Scene.TrialMode, quiet), 200);

  const journal = await evaluate("TORUMERIKA.journalSoFar()");
  const end = Number(/^(\d+) end$/m.exec(journal)?.[1]);
  if (!/^\d+ key Z down$/m.test(journal)) throw new Error("the journal does not hold X's press as Z's");
  writeFileSync(`${out}/settings-pad.replay`, journal);
  const want = traceLines.filter((line) => JSON.parse(line).frame < end);
  want.push(`{"frame":${end},"event":"quit"}`);
  expectRunnerReplays(sim, pageItems, `${out}/settings-pad.replay`, want);
});

// Changed in the panel, still there after a reload; the panel's reset forgets them.
await run("settings-survive-a-reload", async () => {
  await openWith(null);
  await setChoice("setting-scale", "integer");
  await setRange("setting-music_volume", 40);
  await evaluate(`(() => { const f = document.getElementById("key-Z");
    f.value = "X, SPACE"; f.dispatchEvent(new Event("change")); })()`);
  trace = [];
  await send("Page.reload", { ignoreCache: false });
  await waitFor("the reloaded page", () => trace.some((e) => e.event === "scene"));
  const seen = [await panelValue("setting-scale"), await panelValue("setting-music_volume"),
                await panelValue("key-Z")];
  if (JSON.stringify(seen) !== JSON.stringify(["integer", "40", "X, SPACE"]))
    throw new Error(`after the reload the panel shows ${JSON.stringify(seen)}`);
  const want = { scale: "integer", music_volume: "40", keys: { Z: "X, SPACE" } };
  if (await storedNow() !== JSON.stringify(want)) throw new Error(`stored ${await storedNow()}`);
  if (await warningsShown()) throw new Error(`warnings: ${await warningsShown()}`);
  await evaluate(`document.querySelector("#settings > button").click()`);
  if (await storedNow() !== null || (await panelValue("setting-scale")) !== "fit")
    throw new Error("the reset left the settings");
});

// The scale chosen in the panel reaches the picture at once: on a tab where fit would fill the
// width, integer scale keeps the picture at whole pixels (1 x here), centred with black bars; the
// column just left of that picture is dark, while under fit the picture covers it.
await run("scale-reaches-the-picture", async () => {
  await openWith(null);
  await send("Emulation.setDeviceMetricsOverride", { width: 1000, height: 800, deviceScaleFactor: 1, mobile: false });
  try {
    await waitFor("the title", () => sceneAfter(Scene.Title, 0), 1000);
    // Lit pixels down the canvas column 3 pixels left of a centred 640-wide picture.
    const litBesideWholePixels = async () => {
      await waitForFrame((await pageFrame()) + 3);
      return evaluate(`(() => {
        const canvas = Module.canvas, copy = document.createElement("canvas");
        copy.width = canvas.width;
        copy.height = canvas.height;
        const context = copy.getContext("2d");
        context.drawImage(canvas, 0, 0);
        const x = Math.floor((canvas.width - 640) / 2) - 3;
        let lit = 0;
        for (let y = 0; y < canvas.height; y += 4)
          if (Math.max(...context.getImageData(x, y, 1, 1).data.slice(0, 3)) > 24) ++lit;
        return lit;
      })()`);
    };
    const fit = await litBesideWholePixels();
    await setChoice("setting-scale", "integer");
    const integer = await litBesideWholePixels();
    if (fit === 0) throw new Error("under fit the picture does not reach the column beside 640 pixels");
    if (integer !== 0) throw new Error(`under integer scale ${integer} lit pixels beside the picture`);
  } finally {
    await send("Emulation.setDeviceMetricsOverride", { width: 640, height: 520, deviceScaleFactor: 1, mobile: false });
  }
});

close();
process.exit(results.every(Boolean) ? 0 : 1);
