// The board page: reads the public API only and shows names as text, never as markup.
"use strict";

// What the page shows, as its address holds it: /?board=week&name=alice&offset=100, ?tab=mine,
// ?record=ID, ?player=DIGEST. Any view can be shared by its link.
const state = { board: "alltime", tab: "board", name: "", offset: 0, record: "", player: "" };
const pageSize = 100;

// The page's Japanese texts (marked data-text) in English for a browser that asks for English
// before Japanese: the game's catalogue (po/en.po) holds the same pairs, and a test keeps them so.
const englishTexts = {
  "トルメリカ": "Torumerika",
  "トルメリカ — ranking": "Torumerika — ranking",
};
function readsEnglish() {
  for (const tag of navigator.languages || [navigator.language || ""]) {
    const code = String(tag).toLowerCase().split(/[-_.@]/)[0];
    if (code === "ja" || code === "en") return code === "en";
  }
  return false;
}
if (readsEnglish()) {
  document.documentElement.lang = "en";
  for (const element of document.querySelectorAll("[data-text]"))
    element.textContent = englishTexts[element.dataset.text] || element.dataset.text;
}
// Whether this server serves the game's page (torumerika-server --play): then each record can be
// watched in it.
const playServed = fetch("/play/", { method: "HEAD" }).then((r) => r.ok, () => false);

function readAddress() {
  const query = new URLSearchParams(location.search);
  state.board = query.get("board") === "week" ? "week" : "alltime";
  state.name = (query.get("name") || "").trim().slice(0, 40);
  const offset = Number(query.get("offset") || 0);
  state.offset = Number.isInteger(offset) && offset > 0 ? offset : 0;
  state.record = /^[0-9a-f]{32}$/.test(query.get("record") || "") ? query.get("record") : "";
  state.player = /^[0-9a-f]{64}$/.test(query.get("player") || "") ? query.get("player") : "";
  state.tab = state.record ? "record" : state.player ? "player" : query.get("tab") === "mine" ? "mine" : "board";
  if (state.tab !== "board") state.offset = 0;
}

// The address of the view as it stands: what differs from the plain board.
function address() {
  const query = new URLSearchParams();
  if (state.tab === "record") query.set("record", state.record);
  else if (state.tab === "player") query.set("player", state.player);
  else if (state.tab === "mine") query.set("tab", "mine");
  else {
    if (state.board !== "alltime") query.set("board", state.board);
    if (state.name) query.set("name", state.name);
    if (state.offset > 0) query.set("offset", String(state.offset));
  }
  const text = query.toString();
  return location.pathname + (text ? "?" + text : "");
}

// A new view: a step in the browser's history, then shown.
function go(change) {
  Object.assign(state, change);
  history.pushState(null, "", address());
  load();
}

function recordsText(count) {
  return Number(count).toLocaleString("en-US") + (count === 1 ? " record" : " records");
}

function recordLink(e, text) {
  const link = document.createElement("a");
  link.href = "/?record=" + encodeURIComponent(e.record);
  link.textContent = text;
  link.addEventListener("click", (event) => {
    if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    go({ tab: "record", record: e.record });
  });
  return link;
}

function journalLink(e) {
  const link = document.createElement("a");
  link.href = "/api/v1/records/" + encodeURIComponent(e.record) + "/journal";
  link.textContent = "journal";
  link.setAttribute("download", e.record + ".replay");
  return link;
}

function watchLink(e) {
  const watch = document.createElement("a");
  watch.href = "/play/?watch=" + encodeURIComponent(e.record);
  watch.textContent = "watch";
  watch.className = "watch";
  return watch;
}

function cell(row, text, className) {
  const td = document.createElement("td");
  td.textContent = text;
  if (className) td.className = className;
  row.appendChild(td);
  return td;
}

// What a record was judged by, in a few words; every figure in its title.
function judged(e) {
  const f = e.figures;
  if (!f) return { text: e.issued ? "judged before the figures were kept" : "own seed, before fair play", all: "" };
  const parts = [];
  if (f.hits > 0) {
    parts.push((f.medianShotMs / 1000).toFixed(2) + " s to hit");
    parts.push(Math.round((100 * f.centreHits) / f.hits) + "% centre");
  }
  parts.push(f.hits + " hits, " + f.longestRunWithoutMiss + " in a row");
  const all = Object.entries(f).map(([k, v]) => k + ": " + v).join("\n");
  return { text: parts.join(" · "), all: all };
}

function showEntries(entries, watchable) {
  const rows = document.getElementById("rows");
  rows.replaceChildren();
  for (const e of entries) {
    const tr = document.createElement("tr");
    cell(tr, String(e.rank), "rank");
    cell(tr, "", "name").appendChild(recordLink(e, e.name));
    cell(tr, String(e.level), "num");
    cell(tr, Number(e.points).toLocaleString("en-US"), "num");
    cell(tr, String(e.at).slice(0, 10));
    const figures = judged(e);
    cell(tr, figures.text, "figures").title = figures.all;
    const links = cell(tr, "");
    links.appendChild(journalLink(e));
    if (watchable) links.append(" ", watchLink(e));
    rows.appendChild(tr);
  }
}

function showRecord(e, watchable) {
  document.getElementById("record-name").textContent = e.name;
  const facts = document.getElementById("record-facts");
  facts.replaceChildren();
  const fact = (term, text) => {
    const dt = document.createElement("dt");
    dt.textContent = term;
    const dd = document.createElement("dd");
    dd.textContent = text;
    facts.append(dt, dd);
  };
  fact("Points", Number(e.points).toLocaleString("en-US"));
  fact("Level", String(e.level));
  fact("Played", String(e.at).replace("T", " ").replace(/\.\d+Z$|Z$/, "") + " UTC");
  fact("Rank now", "#" + e.rank + " of all time" + (e.weekRank > 0 ? ", #" + e.weekRank + " of " + e.weekSize + " this week" : ""));
  const figures = judged(e);
  fact("Judged by", figures.text + (figures.all ? "\n" + figures.all : ""));
  const links = document.getElementById("record-links");
  links.replaceChildren(journalLink(e));
  links.lastChild.textContent = "download the journal";
  if (watchable) {
    links.append(" · ", watchLink(e));
    links.lastChild.textContent = "watch it";
  }
}

// This browser's player key, as the game's page keeps it (its settings panel shows it).
function playerKey() {
  try {
    const key = localStorage.getItem("torumerika.playerKey") || "";
    return /^[0-9a-f]{32,64}$/.test(key) ? key : "";
  } catch (error) {
    return "";
  }
}

async function ask(path, headers) {
  const response = await fetch(path, { headers: headers || {}, cache: "no-store" });
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

async function load() {
  const status = document.getElementById("status");
  const caption = document.getElementById("caption");
  const pager = document.getElementById("pager");
  const table = document.getElementById("board");
  const record = document.getElementById("record");
  for (const tab of document.querySelectorAll(".tab"))
    tab.classList.toggle("active", state.tab === "mine" ? tab.dataset.tab === "mine"
                                                        : state.tab === "board" && tab.dataset.board === state.board);
  document.getElementById("find-name").value = state.tab === "board" ? state.name : "";
  pager.hidden = true;
  record.hidden = state.tab !== "record";
  table.hidden = state.tab === "record";
  document.getElementById("rows").replaceChildren();
  caption.textContent = "";
  status.textContent = "Loading…";
  const which = state.board === "alltime" ? "All time" : "This week (UTC)";
  try {
    const watchable = await playServed;
    if (state.tab === "record") {
      const e = await ask("/api/v1/records/" + state.record);
      showRecord(e, watchable);
      caption.textContent = "A record";
      status.textContent = "";
      return;
    }
    if (state.tab === "mine" || state.tab === "player") {
      let body;
      if (state.tab === "mine") {
        const key = playerKey();
        if (!key) {
          status.textContent = "This browser has played no shared game yet: play one on /play/, or take your key " +
                               "from another machine in the game page's settings panel.";
          return;
        }
        // The key goes in a header, never in the address: addresses are kept in logs and histories.
        body = await ask("/api/v1/players/me", { "Player-Key": key });
      } else {
        body = await ask("/api/v1/players/" + state.player);
      }
      showEntries(body.entries, watchable);
      const whose = state.tab === "mine" ? "Your records" : "A player's records";
      const names = body.names.length ? "; the board's " + body.names.join(", ") + " is this player's" : "";
      const best = body.best ? "; best " + Number(body.best.points).toLocaleString("en-US") + " points, #" + body.best.rank : "";
      caption.textContent = whose + ": " + recordsText(body.total) + best + names;
      status.textContent = body.entries.length ? "" : "No records yet.";
      return;
    }
    const query = (state.name ? "?name=" + encodeURIComponent(state.name) : "?limit=" + pageSize) +
                  (state.offset ? "&offset=" + state.offset : "");
    const body = await ask("/api/v1/boards/" + state.board + query);
    showEntries(body.entries, watchable);
    const shown = body.entries.length
      ? ", " + (state.offset + 1) + " to " + (state.offset + body.entries.length) + " shown" : "";
    const part = body.total > pageSize || state.offset ? shown : "";
    caption.textContent = state.name ? which + ": the records of " + state.name + " (" + recordsText(body.total) + part + ")"
                                     : which + ": " + recordsText(body.total) + part;
    pager.hidden = body.total <= pageSize && state.offset === 0;
    document.getElementById("previous").disabled = state.offset === 0;
    document.getElementById("next").disabled = state.offset + pageSize >= body.total;
    status.textContent = body.entries.length ? "" : state.name ? "No records under this name." : "No records yet.";
  } catch (error) {
    status.textContent = "The board cannot be read now: " + error.message;
  }
}

for (const tab of document.querySelectorAll(".tab")) {
  tab.addEventListener("click", () => {
    if (tab.dataset.tab === "mine") go({ tab: "mine" });
    else go({ tab: "board", board: tab.dataset.board, offset: 0, record: "", player: "" });
  });
}
document.getElementById("find").addEventListener("submit", (event) => {
  event.preventDefault();
  go({ tab: "board", name: document.getElementById("find-name").value.trim(), offset: 0, record: "", player: "" });
});
document.getElementById("previous").addEventListener("click", () => go({ offset: Math.max(0, state.offset - pageSize) }));
document.getElementById("next").addEventListener("click", () => go({ offset: state.offset + pageSize }));
window.addEventListener("popstate", () => {
  readAddress();
  load();
});
readAddress();
// The address read back in its own form: a view reached by a link keeps one address.
history.replaceState(null, "", address());
load();
