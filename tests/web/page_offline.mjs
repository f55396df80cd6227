// The page installable and offline: served from a copy of the build by a server of this test's
// own, visited once, then the server stopped: a reload reaches the title and a game starts. Then
// a changed release on the same address: the page never mixes the two, and the visit after the
// one that found it runs the new release alone. One "PASS name" / "FAIL name: why" line per case.
//   node page_offline.mjs DEVTOOLS_PORT BUILD_WEB_DIR OUT SOURCE_ROOT
import { spawn, spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { connect, frameWaits, cases } from "./devtools.mjs";

const [port, web, out, root] = process.argv.slice(2);
const Scene = { Title: 0, TrialMode: 10 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const { send, evaluate, listeners, close } = await connect(port);

let trace = [];
const errors = [];
listeners.push((method, params) => {
  if (method === "Runtime.consoleAPICalled") {
    const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
    if (text.startsWith("trace ")) trace.push(JSON.parse(text.slice(6)));
    else if (params.type === "error") errors.push(text);
  } else if (method === "Runtime.exceptionThrown") {
    errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
  }
});
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const waitForScene = (id, frames, after = 0) =>
  waitFor(`scene ${id}`, () => trace.find((e) => e.event === "scene" && e.id === id && e.frame >= after), frames);
// A wait in wall time, for what the game's frames do not count (the worker's download).
async function waitUntil(what, predicate, millis = 60000) {
  for (const end = Date.now() + millis; Date.now() < end; await sleep(100)) {
    const value = await Promise.resolve().then(predicate).catch(() => false);
    if (value) return value;
  }
  throw new Error(`no ${what} within ${millis / 1000} s`);
}

const { run, exitStatus } = cases();

// The served copy, so that a release can be changed without touching the build.
const served = mkdtempSync(`${tmpdir()}/torumerika-served-`);
for (const file of ["torumerika.html", "torumerika.js", "torumerika.wasm", "torumerika.data",
                    "torumerika.webmanifest", "torumerika.en.webmanifest", "torumerika-sw.js", "icons",
                    "music", "fonts"])
  cpSync(`${web}/${file}`, `${served}/${file}`, { recursive: true });
const httpPort = await new Promise((resolve) => {
  const probe = createServer().listen(0, "127.0.0.1", () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});
let server = null;
async function startServer() {
  server = spawn("python3", ["-m", "http.server", "--bind", "127.0.0.1", "--directory", served, String(httpPort)],
                 { stdio: "ignore" });
  await waitUntil("the server", async () => (await fetch(`http://127.0.0.1:${httpPort}/torumerika.webmanifest`)).ok, 10000);
}
async function stopServer() {
  if (!server) return;
  const exited = new Promise((resolve) => server.once("exit", resolve));
  server.kill();
  await exited;
  server = null;
}
const page = `http://127.0.0.1:${httpPort}/torumerika.html`;
const visit = async (url) => {
  trace = [];
  await send("Page.navigate", { url: "about:blank" });
  await send("Page.navigate", { url });
};
const keptCaches = () => evaluate("caches.keys()");
const release = () => readFileSync(`${served}/torumerika-sw.js`, "utf8").match(/const release = "(\w+)"/)[1];

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });

try {
  await startServer();
  const first = release();

  await run("installable-manifest", async () => {
    await visit(`${page}?seed=7`);
    await waitForScene(Scene.Title, 1000);
    const manifest = await send("Page.getAppManifest");
    if (manifest.errors?.length) throw new Error(JSON.stringify(manifest.errors));
    const parsed = JSON.parse(manifest.data);
    if (parsed.name !== "トルメリカ" || parsed.display !== "fullscreen" || parsed.orientation !== "landscape")
      throw new Error(`the manifest says ${manifest.data.slice(0, 200)}`);
    const installable = await send("Page.getInstallabilityErrors").catch(() => null);
    if (installable?.installabilityErrors?.length)
      throw new Error(`not installable: ${JSON.stringify(installable.installabilityErrors)}`);
  });

  await run("offline-reload-plays", async () => {
    await waitUntil("the release kept", async () =>
      (await keptCaches()).includes(`torumerika-${first}`) &&
      (await evaluate("navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active))")))
      .catch(async (error) => {
        const why = await evaluate("TORUMERIKA.offline.error").catch(() => "");
        throw new Error(why ? `${error.message} (the page says: ${why})` : error.message);
      });
    await stopServer();
    await visit(`${page}?seed=7`);
    const title = await waitForScene(Scene.Title, 1000);
    await waitForFrame(title.frame + 100);
    await send("Input.dispatchKeyEvent", { type: "keyDown", code: "KeyZ", key: "z", windowsVirtualKeyCode: 90, text: "z" });
    await send("Input.dispatchKeyEvent", { type: "keyUp", code: "KeyZ", key: "z", windowsVirtualKeyCode: 90 });
    await waitForScene(Scene.TrialMode, 200, title.frame);
    // The music the page fetched after its start came from the kept release too.
    const silent = () => evaluate(`TORUMERIKA.audio.sounds.filter((s) => s.path.includes("/MORVELTIN0") && !s.buffer).map((s) => s.path)`);
    await waitFor("the music from the kept release", async () => (await silent()).length === 0, 600)
      .catch(async () => { throw new Error(`music missing offline: ${(await silent()).join(", ")}`); });
    // Playing: the game's own frames go on with no server there.
    const frame = await pageFrame();
    await waitForFrame(frame + 120);
  });

  await run("new-release-replaces-the-old-whole", async () => {
    // The next release: a page that says so, and its worker written again over the new files.
    const html = readFileSync(`${served}/torumerika.html`, "utf8");
    writeFileSync(`${served}/torumerika.html`, html.replace("</body>", "<!-- the next release -->\n</body>"));
    const rewrote = spawnSync("cmake", [`-DWEB_DIR=${served}`, `-DSOURCE_DIR=${root}/src/platform/web`, "-P",
                                        `${root}/cmake/web_offline_files.cmake`], { encoding: "utf8" });
    if (rewrote.status !== 0) throw new Error(`the worker was not written: ${rewrote.stderr}`);
    const second = release();
    if (second === first) throw new Error("a changed page kept the release's name");
    await startServer();
    // The visit that finds it still runs the old release whole, and fetches the new one.
    await visit(`${page}?seed=7`);
    await waitForScene(Scene.Title, 1000);
    if (await evaluate("document.documentElement.outerHTML.includes('the next release')"))
      throw new Error("the old release's page took the new page mid-visit");
    await waitUntil("the new release kept", async () => (await keptCaches()).includes(`torumerika-${second}`) &&
      (await evaluate("navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting && r.waiting.state === 'installed'))")));
    // The next visit: the page hands over to the new release before its game starts and loads
    // again; the new release alone, the old cache gone.
    await visit(`${page}?seed=7`);
    await waitForScene(Scene.Title, 1000);
    if (!(await evaluate("document.documentElement.outerHTML.includes('the next release')")))
      throw new Error("the visit after the new release was found still runs the old one");
    const caches = await waitUntil("the old cache deleted", async () => {
      const names = await keptCaches();
      return names.length === 1 ? names : false;
    }, 20000).catch(async () => keptCaches());
    if (caches.join() !== `torumerika-${second}`) throw new Error(`caches kept: ${caches.join(", ")}`);
  });

  await run("offline-no-page-errors", async () => {
    if (errors.length) throw new Error(errors.slice(0, 5).join(" | "));
  });
} finally {
  await stopServer();
  close();
  rmSync(served, { recursive: true, force: true });
}
process.exit(exitStatus());
