// The page's loading as a player on a slow line meets it: served by this test's own server on
// 127.0.0.1, which holds every music request until the test lets it go. The splash's first frame
// comes while the music is held, with the loading bar over the canvas; the title's track, asked
// for before it arrives, starts from its start when it does, and the page's trace (never the
// game's) says so; the bar is gone once everything is in; and the game's trace is still the one
// the desktop's runner makes from the page's journal. One "PASS name" / "FAIL name: why" line per
// case; the bar's screenshot is OUT/loading-bar.png.
//   node page_loading.mjs DEVTOOLS_PORT BUILD_WEB_DIR OUT SIM PAGE_ITEM_DIR
import { readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";
import { connect, frameWaits, cases, expectRunnerReplays } from "./devtools.mjs";

const [port, web, out, sim, pageItems] = process.argv.slice(2);
const Scene = { Title: 0 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const { send, evaluate, listeners, close } = await connect(port);

const traceLines = [];  // the game's ("trace {...}")
const pageNotes = [];   // the page's own ("page-trace {...}")
const errors = [];
listeners.push((method, params) => {
  if (method === "Runtime.consoleAPICalled") {
    const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
    if (text.startsWith("trace ")) traceLines.push(text.slice(6));
    else if (text.startsWith("page-trace ")) pageNotes.push(JSON.parse(text.slice(11)));
    else if (params.type === "error") errors.push(text);
  } else if (method === "Runtime.exceptionThrown") {
    errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
  }
});
const trace = () => traceLines.map((line) => JSON.parse(line));
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);

const { run, exitStatus } = cases();

// The page's files, but music/ answers only once let go. No service worker: this is the page's
// own loading, not the cache's (page_offline.mjs covers that).
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png", ".ogg": "audio/ogg" };
const musicAsked = [];
let musicServed = 0;
let held = [];
let holding = true;
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://page").pathname));
  if (path.includes("..") || path.endsWith("-sw.js")) {
    res.writeHead(404).end();
    return;
  }
  const answer = () => {
    try {
      const body = readFileSync(join(web, path));
      res.writeHead(200, { "Content-Type": types[extname(path)] ?? "application/octet-stream" }).end(body);
      if (path.startsWith("/music/")) musicServed += 1;
    } catch {
      res.writeHead(404).end();
    }
  };
  if (!path.startsWith("/music/")) return answer();
  musicAsked.push(path);
  if (holding) held.push(answer);
  else answer();
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const page = `http://127.0.0.1:${server.address().port}/torumerika.html?seed=31`;
const letMusicGo = () => {
  holding = false;
  for (const answer of held) answer();
  held = [];
};
const barShown = () => evaluate(`!document.getElementById("loading").hidden`);

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });

try {
  await send("Page.navigate", { url: page });

  await run("splash-first-while-the-music-is-held", async () => {
    await waitFor("the first frame", async () => (await pageFrame()) >= 0);
    if (musicServed > 0) throw new Error("music was served before the first frame");
    await waitFor("the page asking for its music", () => musicAsked.length > 0, 300);
    if (!(await barShown())) throw new Error("no loading bar while the music is held");
    const shot = await send("Page.captureScreenshot", { format: "png" });
    writeFileSync(`${out}/loading-bar.png`, Buffer.from(shot.data, "base64"));
  });

  await run("late-music-plays-from-its-start-and-the-page-says-so", async () => {
    const title = await waitFor("the title", () => trace().find((e) => e.event === "scene" && e.id === Scene.Title), 1000);
    await waitForFrame(title.frame + 30);
    const waitingPlay = await evaluate(`TORUMERIKA.audio.sounds.some((s) => s.path.endsWith("/MORVELTIN01.ogg") &&
      !s.buffer && s.voices.some((v) => v.pending !== null))`);
    if (!waitingPlay) throw new Error("the title's track was not waiting for its file");
    const before = await evaluate("TORUMERIKA.audio.context.currentTime");
    letMusicGo();
    const note = await waitFor("the page's note", () => pageNotes.find((n) => n.event === "music-arrived-late"), 600);
    // The note counts the frames shown: the play was asked in the title's first frame, while the
    // one before it was the last shown.
    if (note.file !== "MORVELTIN01.ogg" || !(note.asked >= title.frame - 1) || !(note.frame >= note.asked))
      throw new Error(`the note says ${JSON.stringify(note)} (title at ${title.frame})`);
    const started = await waitFor("the title's track playing", () => evaluate(`(() => {
      const sound = TORUMERIKA.audio.sounds.find((s) => s.path.endsWith("/MORVELTIN01.ogg"));
      const voice = sound.voices.find((v) => v.source);
      return voice ? { at: voice.startedAt } : null; })()`), 300).then((voice) => voice.at);
    if (!(started >= before)) throw new Error(`the track started at ${started}, before it arrived (${before})`);
  });

  await run("loading-bar-gone-once-everything-is-in", async () => {
    await waitFor("every track in", () => musicServed === musicAsked.length && musicServed > 0 &&
      evaluate("TORUMERIKA.loading.settled === TORUMERIKA.laterFiles.length"), 600);
    if (await barShown()) throw new Error("the bar is still over the game");
  });

  // The note depends on the network; the game's trace must not: it is the runner's for the
  // page's journal, line for line, with no line of the page's own.
  await run("late-music-leaves-the-game's-trace-alone", async () => {
    if (traceLines.some((line) => line.includes("music-arrived-late")))
      throw new Error("the page's note is in the game's trace");
    const journal = await evaluate("TORUMERIKA.journalSoFar()");
    const end = Number(/^(\d+) end$/m.exec(journal)?.[1]);
    writeFileSync(`${out}/loading.replay`, journal);
    const want = traceLines.filter((line) => JSON.parse(line).frame < end);
    want.push(`{"frame":${end},"event":"quit"}`);
    expectRunnerReplays(sim, pageItems, `${out}/loading.replay`, want);
  });

  await run("loading-no-page-errors", async () => {
    if (errors.length) throw new Error(errors.slice(0, 5).join(" | "));
  });
} finally {
  letMusicGo();
  await send("Page.navigate", { url: "about:blank" }).catch(() => null);
  close();
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
}
process.exit(exitStatus());
