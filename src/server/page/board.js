// The board page: reads the public API only and shows names as text, never as markup.
"use strict";

const state = { board: "alltime", name: "" };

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
    cell(tr, e.name, "name");
    cell(tr, String(e.level), "num");
    cell(tr, Number(e.points).toLocaleString("en-US"), "num");
    cell(tr, String(e.at).slice(0, 10));
    const figures = judged(e);
    cell(tr, figures.text, "figures").title = figures.all;
    const link = document.createElement("a");
    link.href = "/api/v1/records/" + encodeURIComponent(e.record) + "/journal";
    link.textContent = "journal";
    link.setAttribute("download", e.record + ".replay");
    const links = cell(tr, "");
    links.appendChild(link);
    if (watchable) {
      const watch = document.createElement("a");
      watch.href = "/play/?watch=" + encodeURIComponent(e.record);
      watch.textContent = "watch";
      watch.className = "watch";
      links.append(" ", watch);
    }
    rows.appendChild(tr);
  }
}

async function load() {
  const status = document.getElementById("status");
  const caption = document.getElementById("caption");
  const query = state.name ? "?name=" + encodeURIComponent(state.name) : "?limit=100";
  status.textContent = "Loading…";
  try {
    const response = await fetch("/api/v1/boards/" + state.board + query);
    const body = await response.json();
    if (!response.ok) throw new Error(body.error || response.statusText);
    showEntries(body.entries, await playServed);
    const which = state.board === "alltime" ? "All time" : "This week (UTC)";
    caption.textContent = state.name
      ? which + ": the records of " + state.name + " (" + body.entries.length + ")"
      : which + ": " + body.total + " records" + (body.total > 100 ? ", the top 100 shown" : "");
    status.textContent = body.entries.length ? "" : "No records yet.";
  } catch (error) {
    status.textContent = "The board cannot be read now: " + error.message;
  }
}

for (const tab of document.querySelectorAll(".tab")) {
  tab.addEventListener("click", () => {
    state.board = tab.dataset.board;
    for (const other of document.querySelectorAll(".tab")) other.classList.toggle("active", other === tab);
    load();
  });
}
document.getElementById("find").addEventListener("submit", (event) => {
  event.preventDefault();
  state.name = document.getElementById("find-name").value.trim();
  load();
});
load();
