// The page for a browser that asks for English first: the page's own texts, its manifest and
// the game's texts are English, and the panel's language row turns both to Japanese at once and
// keeps the choice. Prints one "PASS name" or "FAIL name: why" line per case.
//   node --experimental-websocket page_english.mjs DEVTOOLS_PORT PAGE_URL OUT
import { connect, frameWaits, cases } from "./devtools.mjs";

const [port, pageUrl] = process.argv.slice(2);
const { send, evaluate, listeners, close } = await connect(port);
const trace = [];
listeners.push((method, params) => {
  if (method !== "Runtime.consoleAPICalled") return;
  const text = params.args.map((a) => a.value ?? "").join(" ");
  if (text.startsWith("trace ")) trace.push(JSON.parse(text.slice(6)));
});
const { pageFrame, waitFor, waitForFrame } = frameWaits(evaluate);
const { run, exitStatus } = cases();
const expectEqual = (what, got, want) => {
  if (JSON.stringify(got) !== JSON.stringify(want))
    throw new Error(`${what} is ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
};
const pageTexts = () => evaluate(`(() => ({
  languages: navigator.languages,
  title: document.title,
  lang: document.documentElement.lang,
  journal: document.getElementById("download-journal").textContent,
  fullscreen: document.getElementById("fullscreen").textContent,
  nameField: document.getElementById("text-entry").getAttribute("aria-label"),
  manifest: document.querySelector('link[rel="manifest"]').getAttribute("href"),
  settings: document.querySelector("#settings summary").textContent,
  reset: document.querySelector("#settings > button").textContent,
  keyColumns: Array.from(document.querySelectorAll("#settings .heading"), (h) => h.textContent),
  languageRow: Array.from(document.getElementById("setting-language").options).map((o) => o.value),
}))()`);
const drawn = () => evaluate("Array.from(TORUMERIKA.textsDrawn)");

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 640, height: 520, deviceScaleFactor: 1, mobile: false });
await send("Page.navigate", { url: pageUrl });
await waitFor("the first frame", async () => (await pageFrame()) >= 0);
// Every text drawn from here on is noted (web_fonts.cpp); the title's come after the splash.
await evaluate("TORUMERIKA.textsDrawn = new Set()");

await run("english-page-texts", async () => {
  const t = await pageTexts();
  if (!String(t.languages[0]).startsWith("en")) throw new Error(`the browser asks for ${t.languages}`);
  expectEqual("the page's texts", { ...t, languages: undefined }, {
    languages: undefined, title: "Torumerika", lang: "en",
    journal: "Download this session's journal (replay)", fullscreen: "Fullscreen", nameField: "Name",
    manifest: "torumerika.en.webmanifest", settings: "Settings", reset: "Back to the defaults",
    keyColumns: ["", "Keys", "Pad"],
    languageRow: ["auto", "ja", "en"],
  });
  const manifest = await evaluate(`fetch("torumerika.en.webmanifest").then((r) => r.json())`);
  expectEqual("the English manifest's name", [manifest.name, manifest.lang], ["Torumerika", "en"]);
});

await run("english-game-texts", async () => {
  const title = await waitFor("the title", () => trace.find((e) => e.event === "scene" && e.id === 0), 1000);
  await waitForFrame(title.frame + 10);
  const texts = await drawn();
  for (const want of ["Rules...", "Break the targets to score points!", "TrialMode"])
    if (!texts.includes(want)) throw new Error(`"${want}" was not drawn (drawn: ${JSON.stringify(texts)})`);
  const japanese = texts.filter((t) => /[\u3040-\u30ff\u4e00-\u9fff]/.test(t));
  if (japanese.length) throw new Error(`Japanese was drawn: ${JSON.stringify(japanese)}`);
});

await run("language-row-turns-japanese-at-once-and-stays", async () => {
  await evaluate(`(() => { const c = document.getElementById("setting-language");
    c.value = "ja"; c.dispatchEvent(new Event("change")); })()`);
  await waitForFrame((await pageFrame()) + 5);
  const t = await pageTexts();
  expectEqual("the page after ja", [t.title, t.lang, t.settings, t.manifest],
              ["トルメリカ", "ja", "設定", "torumerika.webmanifest"]);
  const texts = await drawn();
  if (!texts.includes("ルール…")) throw new Error(`the title's help stayed English: ${JSON.stringify(texts)}`);
  const stored = JSON.parse(await evaluate(`localStorage.getItem("torumerika.settings")`));
  expectEqual("the stored language", stored.language, "ja");
  await send("Page.reload");
  await waitFor("the first frame after the reload", async () => (await pageFrame()) >= 0);
  expectEqual("the title after the reload", (await pageTexts()).title, "トルメリカ");
});

close();
process.exit(exitStatus());
