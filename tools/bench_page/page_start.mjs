// The page's start measured in a running headless Chromium (tools/bench_page/page_start.sh starts
// it and the servers): each page loaded RUNS times, the pages alternating, every load with an
// empty cache and nothing stored (no service worker kept). Prints figures; asserts nothing.
//   node --experimental-websocket page_start.mjs DEVTOOLS_PORT RUNS NAME=URL [NAME=URL...]
import { connect } from "../../tests/web/devtools.mjs";

const [port, runsText, ...named] = process.argv.slice(2);
const runs = Number(runsText);
const pages = named.map((entry) => ({ name: entry.slice(0, entry.indexOf("=")), url: entry.slice(entry.indexOf("=") + 1) }));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const { send, evaluate, listeners, close } = await connect(port);

await send("Page.enable");
await send("Network.enable");
await send("Network.setCacheDisabled", { cacheDisabled: true });
await send("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });

// When the splash's first frame (the game's frame 0) was shown, in ms from navigation; the
// page logs every frame it shows (TORUMERIKA.frameLog: frame, time, work).
const splashShownAt = `(() => {
  if (typeof TORUMERIKA !== "object") return undefined;
  const shown = TORUMERIKA.frameLog.find((entry) => entry[0] === 0);
  return shown ? shown[1] : undefined; })()`;

// Between two loads: no page, nothing kept by any of them (their service workers would go on
// fetching and caching in the background), and a moment for the machine to settle.
async function forgetEverything() {
  await send("Page.navigate", { url: "about:blank" });
  for (const page of pages)
    await send("Storage.clearDataForOrigin", { origin: new URL(page.url).origin, storageTypes: "all" });
  await send("Network.clearBrowserCache");
  await sleep(2000);
}

// One load: from navigation to the splash's first frame, with what came over the network by then.
async function load(url, forget = true) {
  if (forget) await forgetEverything();
  await send("Page.navigate", { url });
  const end = Date.now() + 120000;
  for (;;) {
    const at = await evaluate(splashShownAt).catch(() => undefined);
    if (typeof at === "number") break;
    if (Date.now() > end) throw new Error(`${url}: no first frame within 120 s`);
    await sleep(20);
  }
  return evaluate(`(() => {
    const first = ${splashShownAt};
    const navigation = performance.getEntriesByType("navigation")[0];
    const files = performance.getEntriesByType("resource").map((r) => ({
      name: r.name.slice(r.name.lastIndexOf("/") + 1), start: r.startTime, end: r.responseEnd,
      transfer: r.transferSize, body: r.decodedBodySize }));
    const before = files.filter((f) => f.end <= first);
    const marks = {};
    for (const m of performance.getEntriesByType("mark"))
      if (m.name.startsWith("torumerika-")) marks[m.name.slice(11)] = m.startTime;
    return { first, bytes: navigation.transferSize + before.reduce((sum, f) => sum + f.transfer, 0),
             files, marks };
  })()`);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => (value === undefined ? "-" : `${value.toFixed(0)} ms`);

const results = new Map(pages.map((page) => [page.name, []]));
for (let run = 0; run < runs; ++run)
  for (const page of pages) results.get(page.name).push(await load(page.url));

console.log(`navigation to the splash's first frame, ${runs} loads each, alternated:`);
for (const page of pages) {
  const loads = results.get(page.name);
  console.log(`  ${page.name.padEnd(8)} median ${ms(median(loads.map((l) => l.first)))}` +
              `  (${loads.map((l) => l.first.toFixed(0)).join(", ")})` +
              `  bytes before it: median ${Math.round(median(loads.map((l) => l.bytes)))}`);
}
console.log("medians of the moments of each start (ms from navigation):");
for (const page of pages) {
  const loads = results.get(page.name);
  const names = [...new Set(loads.flatMap((l) => l.files.map((f) => f.name)))];
  const parts = [];
  for (const name of names) {
    const of = loads.map((l) => l.files.find((f) => f.name === name)).filter(Boolean);
    const transfer = median(of.map((f) => f.transfer));
    parts.push(`    ${name.padEnd(28)} fetched ${ms(median(of.map((f) => f.start)))} .. ${ms(median(of.map((f) => f.end)))}, ` +
               `${transfer} bytes over the wire (${median(of.map((f) => f.body))} bytes)`);
  }
  const marks = [...new Set(loads.flatMap((l) => Object.keys(l.marks)))];
  for (const mark of marks)
    parts.push(`    mark ${mark.padEnd(23)} ${ms(median(loads.map((l) => l.marks[mark]).filter((v) => v !== undefined)))}`);
  console.log(`  ${page.name}:\n${parts.join("\n")}`);
}

// One more load of each, traced: where the main thread's time went before the first frame.
async function traced(url) {
  const events = [];
  let done;
  const complete = new Promise((resolve) => (done = resolve));
  const listener = (method, params) => {
    if (method === "Tracing.dataCollected") events.push(...params.value);
    else if (method === "Tracing.tracingComplete") done();
  };
  listeners.push(listener);
  await forgetEverything();
  await send("Tracing.start", { categories: "devtools.timeline,v8.wasm,blink.user_timing,v8", transferMode: "ReportEvents" });
  const first = (await load(url, false)).first;
  await send("Tracing.end");
  await complete;
  listeners.splice(listeners.indexOf(listener), 1);
  const start = events.find((e) => e.name === "navigationStart")?.ts ??
                Math.min(...events.filter((e) => e.ts > 0).map((e) => e.ts));
  const totals = new Map();
  for (const e of events) {
    if (e.ph !== "X" || !e.dur) continue;
    if ((e.ts - start) / 1000 > first) continue;
    const key = e.name;
    const entry = totals.get(key) ?? { total: 0, count: 0, longest: 0 };
    entry.total += e.dur / 1000;
    entry.count += 1;
    entry.longest = Math.max(entry.longest, e.dur / 1000);
    totals.set(key, entry);
  }
  return { first, top: [...totals.entries()].sort((a, b) => b[1].total - a[1].total).slice(0, 14) };
}
console.log("profile of one traced load each (events before the first frame, by total time; nested events count in their parents too):");
for (const page of pages) {
  const { first, top } = await traced(page.url);
  console.log(`  ${page.name} (first frame at ${ms(first)} while traced):`);
  for (const [name, t] of top)
    console.log(`    ${name.padEnd(40)} ${ms(t.total)} in ${t.count}, longest ${ms(t.longest)}`);
}
close();
