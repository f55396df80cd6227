// The board page as a player meets it: every view has an address that opens it again (board,
// tab, find and page), clicks and the browser's Back move between them, the find ignores case
// and look-alike letters, one record is "1 record", a record has its own page, and "My records"
// asks by the key this browser plays with, which never goes into an address.
// Prints one "PASS name" or "FAIL name: why" line per case.
//   node board_page.mjs DEVTOOLS_PORT BASE_URL PLAYER_KEY OUT
import { writeFileSync } from "node:fs";
import { connect, cases } from "./devtools.mjs";

const [port, base, key, out] = process.argv.slice(2);
const { send, evaluate, listeners, close } = await connect(port);
const { run, exitStatus } = cases();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const errors = [];
const urls = [];
listeners.push((method, params) => {
  if (method === "Runtime.exceptionThrown") errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
  else if (method === "Runtime.consoleAPICalled" && params.type === "error") errors.push(params.args.map((a) => a.value).join(" "));
  else if (method === "Network.requestWillBeSent") urls.push(params.request.url);
});
await send("Runtime.enable");
await send("Network.enable");
await send("Page.enable");

// What the page shows once it has loaded: its address, caption, rows and status.
const view = () => evaluate(`(() => ({
  search: location.search,
  caption: document.getElementById("caption").textContent,
  status: document.getElementById("status").textContent,
  active: [...document.querySelectorAll(".tab.active")].map((t) => t.id),
  find: document.getElementById("find-name").value,
  ranks: [...document.querySelectorAll("#rows tr td.rank")].map((td) => Number(td.textContent)),
  names: [...document.querySelectorAll("#rows tr td.name")].map((td) => td.textContent),
}))()`);
async function settled() {
  for (let k = 0; k < 200; ++k) {
    const v = await view().catch(() => null);
    if (v && v.status !== "Loading…" && (v.caption || v.status)) return v;
    await sleep(50);
  }
  throw new Error("the page never finished loading");
}
async function open(path) {
  await send("Page.navigate", { url: base + path });
  await sleep(100);
  return settled();
}
async function act(script) {
  await evaluate(script);
  await sleep(50);
  return settled();
}
function expect(what, got, want) {
  if (JSON.stringify(got) !== JSON.stringify(want))
    throw new Error(`${what}: ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
}
const first = (v) => v.ranks[0];

await run("an-address-opens-its-board-tab-find-and-page", async () => {
  let v = await open("/?board=week&offset=100");
  expect("address", v.search, "?board=week&offset=100");
  expect("tab", v.active, ["tab-week"]);
  expect("first rank", first(v), 101);
  expect("rows", v.ranks.length, 54);  // 154 this week
  if (!v.caption.includes("154 records, 101 to 154 shown")) throw new Error(v.caption);
  v = await open("/?board=week&name=ALICE");
  expect("tab", v.active, ["tab-week"]);
  expect("find box", v.find, "ALICE");
  expect("names", v.names, ["Alice", "ＡＬＩＣＥ", "аlice"]);
  v = await open("/?board=week&name=alice&offset=2");
  expect("the find's page", v.names, ["аlice"]);
  expect("address kept", v.search, "?board=week&name=alice&offset=2");
});

await run("clicks-change-the-address-and-back-returns", async () => {
  let v = await open("/");
  expect("address", v.search, "");
  if (!v.caption.includes("155 records")) throw new Error(v.caption);
  v = await act(`document.getElementById("next").click()`);
  expect("after Next", [v.search, first(v), v.ranks.length], ["?offset=100", 101, 55]);
  v = await act(`document.getElementById("tab-week").click()`);
  expect("after This week", [v.search, first(v)], ["?board=week", 1]);
  v = await act(`document.getElementById("find-name").value = "alice"; document.getElementById("find").requestSubmit()`);
  expect("after Find", v.search, "?board=week&name=alice");
  v = await act(`history.back()`);
  expect("back once", [v.search, v.active, first(v), v.find], ["?board=week", ["tab-week"], 1, ""]);
  v = await act(`history.back()`);
  expect("back twice", [v.search, v.active, first(v)], ["?offset=100", ["tab-alltime"], 101]);
});

await run("find-ignores-case-and-look-alike-letters", async () => {
  let v = await open("/");
  v = await act(`document.getElementById("find-name").value = "  ａｌｉｃｅ "; document.getElementById("find").requestSubmit()`);
  expect("names", v.names, ["Alice", "Alice", "ＡＬＩＣＥ", "аlice"]);
  if (!v.caption.endsWith("(4 records)")) throw new Error(v.caption);
  v = await act(`document.getElementById("find-name").value = "BOB"; document.getElementById("find").requestSubmit()`);
  expect("names", v.names, ["Bob"]);
  if (!v.caption.endsWith("(1 record)")) throw new Error(`one record is '${v.caption}'`);
  v = await act(`document.getElementById("find-name").value = "Alise"; document.getElementById("find").requestSubmit()`);
  expect("another name", v.names, []);
});

await run("a-record-has-its-own-page", async () => {
  await open("/?board=week");
  const v = await act(`document.querySelector("#rows td.name a").click()`);
  expect("address", v.search, "?record=" + "a".repeat(32));
  const shown = async () => evaluate(`(() => ({
    name: document.getElementById("record-name").textContent,
    facts: [...document.querySelectorAll("#record-facts dd")].map((d) => d.textContent),
    links: [...document.querySelectorAll("#record-links a")].map((a) => a.getAttribute("href")),
    table: document.getElementById("board").hidden }))()`);
  const page = await shown();
  expect("name", page.name, "Alice");
  expect("points, level", page.facts.slice(0, 2), ["5,000", "2"]);
  if (!/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC$/.test(page.facts[2])) throw new Error(`date '${page.facts[2]}'`);
  expect("rank now", page.facts[3], "#1 of all time, #1 of 154 this week");
  if (!page.facts[4].includes("3 hits") || !page.facts[4].includes("medianShotMs: 900")) throw new Error(page.facts[4]);
  expect("links", page.links, ["/api/v1/records/" + "a".repeat(32) + "/journal", "/play/?watch=" + "a".repeat(32)]);
  expect("board hidden", page.table, true);
  await open("/?record=" + "a".repeat(32));  // the link, opened anew
  expect("opened by its link", (await shown()).facts[3], "#1 of all time, #1 of 154 this week");
  const { data } = await send("Page.captureScreenshot", { format: "png" });
  writeFileSync(`${out}/record.png`, Buffer.from(data, "base64"));
});

await run("my-records-are-asked-for-by-the-browsers-key-never-in-an-address", async () => {
  await open("/");
  await evaluate(`localStorage.removeItem("torumerika.playerKey")`);
  let v = await act(`document.getElementById("tab-mine").click()`);
  expect("address", v.search, "?tab=mine");
  if (!v.status.includes("no shared game yet")) throw new Error(`without a key: '${v.status}'`);
  await evaluate(`localStorage.setItem("torumerika.playerKey", "${key}")`);
  urls.length = 0;
  v = await open("/?tab=mine");
  expect("tab", v.active, ["tab-mine"]);
  expect("records", [v.names, v.ranks], [["Alice", "Alice"], [1, 2]]);
  expect("caption", v.caption, "Your records: 2 records; best 5,000 points, #1; the board's Alice is this player's");
  const leaked = urls.filter((u) => u.includes(key));
  if (leaked.length) throw new Error(`the key went into ${leaked.join(", ")}`);
  if (!urls.some((u) => u.endsWith("/api/v1/players/me"))) throw new Error(`asked: ${urls.join(", ")}`);
});

await run("board-page-no-errors", async () => {
  if (errors.length) throw new Error(errors.join(" | "));
});

close();
process.exit(exitStatus());
