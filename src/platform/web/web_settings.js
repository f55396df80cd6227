// The page's settings in the browser's localStorage, and the small panel that changes them
// (emcc --pre-js, after web_page.js). The game takes the stored rows and builds the panel's
// controls from its settings table (web_settings.cpp); this file only keeps the entry and reports
// the panel's changes, and shows the pad buttons each game key has (web_pad_wait.cpp gives one).
//   localStorage["torumerika.settings"]   {"music_volume": "80", "scale": "integer",
//                                          "keys": {"Z": "X, SPACE"}}
// String members are the top section's settings, object members are sections, as in settings.ini.
TORUMERIKA.settings = {
  storageKey: "torumerika.settings",
  entry: null,      // the page's copy of the stored object
  readable: true,   // false: the stored entry could not be read and is never written over
  problem: "",      // why the entry cannot be read or written, for the warnings
  rows: [],
  controls: {},     // what shows each top-section setting's value, by name
  keyFields: {},    // the [keys] fields by game key
  padCells: {},     // the pad buttons standing for each game key, by game key
  padTexts: {},     // what each of them shows, as the game names the buttons
  padWaiting: null, // the game key whose cell waits for a pad button
  // What the game's options screen calls each row (the texts it marks, options_screen.cpp),
  // shown in the page's language; the settings' own name stays the label's title.
  labels: {
    music_volume: "音楽の音量", effects_volume: "効果音の音量", scale: "拡大", language: "言語",
    frame_rate: "フレームレート表示",
    // The options' page of keys (options_keys.cpp).
    "[keys] Z": "撃つ・決定", "[keys] UP": "上", "[keys] DOWN": "下", "[keys] ESCAPE": "戻る・一時停止",
    "[keys] LSHIFT": "結果の決定（Shift）", "[keys] LCONTROL": "結果の決定（Ctrl）",
  },

  isSection: (value) => value !== null && typeof value === "object" && !Array.isArray(value),

  load: function () {
    const s = TORUMERIKA.settings;
    s.entry = {};
    s.readable = true;
    s.problem = "";
    let text = null;
    try {
      text = localStorage.getItem(s.storageKey);
    } catch (error) {
      s.readable = false;
      s.problem = "this browser keeps no settings for the page (" + error.message +
                  "); they are kept for this visit only";
      return;
    }
    if (text === null) return;
    try {
      const stored = JSON.parse(text);
      if (!s.isSection(stored)) throw new Error("not a JSON object");
      s.entry = stored;
    } catch (error) {
      s.readable = false;
      s.problem = "the settings kept in this browser (" + s.storageKey + ") cannot be read: " +
                  error.message + "; the defaults are used and they are left as they are";
    }
  },

  // The entry as (section, key, value) rows; a value that is not text is given as its JSON.
  rowCount: function () {
    const s = TORUMERIKA.settings;
    if (s.entry === null) s.load();
    const text = (value) => (typeof value === "string" ? value : JSON.stringify(value));
    s.rows = [];
    // (No destructuring in these loops: emscripten's minifier mangles it.)
    for (const name of Object.keys(s.entry)) {
      const value = s.entry[name];
      if (s.isSection(value)) {
        for (const key of Object.keys(value)) s.rows.push([name, key, text(value[key])]);
      } else {
        s.rows.push(["", name, text(value)]);
      }
    }
    return s.rows.length;
  },

  rowPart: function (row, part) {
    const s = TORUMERIKA.settings;
    if (row < 0) return s.problem;
    return (s.rows[row] || [])[part] || "";
  },

  // A section's rows are found whatever the case of its name and its keys.
  store: function (section, key, value) {
    const s = TORUMERIKA.settings;
    if (section === "") {
      s.entry[key] = value;
    } else {
      const lower = section.toLowerCase();
      const name = Object.keys(s.entry).find((n) => n.toLowerCase() === lower &&
                                                    s.isSection(s.entry[n])) || section;
      if (!s.isSection(s.entry[name])) s.entry[name] = {};
      const rows = s.entry[name];
      for (const k of Object.keys(rows)) if (k.toUpperCase() === key.toUpperCase()) delete rows[k];
      if (value.trim() !== "") rows[key] = value;
      if (Object.keys(rows).length === 0) delete s.entry[name];
    }
    if (!s.readable) {
      if (s.problem.indexOf("this visit only") < 0)
        s.problem = "the settings are kept for this visit only: the stored ones were not read";
      return 0;
    }
    try {
      localStorage.setItem(s.storageKey, JSON.stringify(s.entry));
      s.problem = "";
      return 1;
    } catch (error) {
      s.problem = "the settings cannot be kept by this browser (" + error.message +
                  "); they are kept for this visit only";
      return 0;
    }
  },

  // Forgets the stored entry: the defaults come back.
  reset: function () {
    const s = TORUMERIKA.settings;
    try { localStorage.removeItem(s.storageKey); } catch (error) { /* nothing kept to forget */ }
    s.entry = null;
    Module.ccall("torumerika_take_stored_settings", null, [], []);
  },

  change: function (section, key, value) {
    Module.ccall("torumerika_change_setting", null, ["string", "string", "string"],
                 [section, key, String(value)]);
  },

  // The panel: a closed box under the canvas, so the page still looks like the game first.
  panel: function () {
    let panel = document.getElementById("settings");
    if (panel) return panel.querySelector(".rows");
    const style = document.createElement("style");
    style.textContent =
      "#settings { width: 640px; margin: 4px auto 0; font-size: 12px; color: #888; }" +
      "#settings summary { cursor: pointer; }" +
      "#settings .rows { display: grid; grid-template-columns: max-content max-content 1fr;" +
      "  gap: 2px 8px; padding: 4px 0; align-items: center; }" +
      "#settings .wide { grid-column: span 2; }" +
      "#settings button.pad { justify-self: start; min-width: 8em; text-align: left; white-space: nowrap; }" +
      "#settings input[type=text] { width: 12em; }" +
      "#settings-warnings { width: 640px; margin: 0 auto; font-size: 12px; color: #d88;" +
      "  white-space: pre-line; }";
    document.head.appendChild(style);
    panel = document.createElement("details");
    panel.id = "settings";
    panel.innerHTML = '<summary></summary><div class="rows"></div><button type="button"></button>';
    TORUMERIKA.texts.follow(() => {
      panel.querySelector("summary").textContent = TORUMERIKA.tr("設定");
      panel.querySelector("button").textContent = TORUMERIKA.tr("初期設定に戻す");
    });
    panel.querySelector("button").addEventListener("click", () => TORUMERIKA.settings.reset());
    // Keys typed into the panel are the panel's, not the game's.
    for (const type of ["keydown", "keyup", "keypress"])
      panel.addEventListener(type, (e) => e.stopPropagation());
    const warnings = document.createElement("div");
    warnings.id = "settings-warnings";
    const links = document.getElementById("links");
    if (links) links.after(panel);
    else document.body.appendChild(panel);
    panel.after(warnings);
    return panel.querySelector(".rows");
  },

  // A label for `control`, and beside it `cell` (the control, or what holds it), and `padCell`
  // for a game key (the rest take both columns).
  addLabel: function (text, control, cell = control, padCell = null) {
    const rows = TORUMERIKA.settings.panel();
    const label = document.createElement("label");
    const named = TORUMERIKA.settings.labels[text];
    if (named) {
      label.title = text;
      TORUMERIKA.texts.follow(() => { label.textContent = TORUMERIKA.tr(named); });
    } else {
      label.textContent = text;
    }
    label.htmlFor = control.id;
    if (padCell) {
      rows.append(label, cell, padCell);
    } else {
      cell.classList.add("wide");
      rows.append(label, cell);
    }
  },

  // kind: 0 a switch, 1 a whole number from low to high, 2 a choice of two or three words.
  addRow: function (name, kind, low, high, words) {
    const s = TORUMERIKA.settings;
    if (kind === 1) {
      const range = document.createElement("input");
      range.type = "range";
      range.min = low;
      range.max = high;
      range.step = 1;
      range.id = "setting-" + name;
      const shown = document.createElement("output");
      range.addEventListener("input", () => {
        shown.value = range.value;
        s.change("", name, range.value);
      });
      const cell = document.createElement("span");
      cell.append(range, " ", shown);
      s.addLabel(name, range, cell);
      s.controls[name] = (value) => { range.value = value; shown.value = value; };
    } else {
      const select = document.createElement("select");
      select.id = "setting-" + name;
      for (const word of kind === 0 ? ["false", "true"] : words) select.add(new Option(word, word));
      select.addEventListener("change", () => s.change("", name, select.value));
      s.addLabel(name, select);
      s.controls[name] = (value) => { select.value = value; };
    }
  },

  addKey: function (name) {
    const s = TORUMERIKA.settings;
    const field = document.createElement("input");
    field.type = "text";
    field.id = "key-" + name;
    field.placeholder = name;
    field.spellcheck = false;
    field.autocomplete = "off";
    field.addEventListener("change", () => s.change("keys", name, field.value));
    s.keyFields[name] = field;
    // The options' page of keys shows a game key's keys and its pad buttons in two columns.
    if (Object.keys(s.padCells).length === 0) {
      for (const text of ["", TORUMERIKA.marked("キー"), TORUMERIKA.marked("パッド")]) {
        const heading = document.createElement("span");
        heading.className = "heading";
        if (text) TORUMERIKA.texts.follow(() => { heading.textContent = TORUMERIKA.tr(text); });
        s.panel().append(heading);
      }
    }
    const pad = document.createElement("button");
    pad.type = "button";
    pad.id = "pad-" + name;
    pad.className = "pad";
    pad.title = "[keys] pad_… = " + name;
    pad.addEventListener("click", () => s.waitForPad(name));
    s.padCells[name] = pad;
    s.padTexts[name] = "";
    s.addLabel("[keys] " + name, field, field, pad);
  },

  showPads: function (name, buttons) {
    const s = TORUMERIKA.settings;
    s.padTexts[name] = buttons;
    if (s.padWaiting !== name && s.padCells[name])
      s.padCells[name].textContent = buttons || TORUMERIKA.tr("（なし）");
  },

  // What came of the last pad button given (or of the wait), under the rows.
  showPadSaid: function (text) {
    const rows = TORUMERIKA.settings.panel();
    let said = document.getElementById("settings-pad-said");
    if (!said) {
      said = document.createElement("div");
      said.id = "settings-pad-said";
      rows.after(said);
    }
    said.textContent = text;
  },

  // A click on a pad cell: the next pad button pressed stands for that game key
  // (web_pad_wait.cpp); a second click leaves it as it was.
  waitForPad: function (name) {
    const s = TORUMERIKA.settings;
    const was = s.padWaiting;
    if (was === name) {
      Module.ccall("torumerika_wait_pad_button", null, ["string"], [""]);
      return;
    }
    s.padWaiting = name;
    if (was !== null) s.showPads(was, s.padTexts[was]);
    s.padCells[name].textContent = TORUMERIKA.tr("？");
    s.showPadSaid(TORUMERIKA.tr("パッドのボタンを押してください（5 秒でそのまま）"));
    Module.ccall("torumerika_wait_pad_button", null, ["string"], [name]);
  },

  padWaitEnded: function (said) {
    const s = TORUMERIKA.settings;
    const was = s.padWaiting;
    s.padWaiting = null;
    if (was !== null) s.showPads(was, s.padTexts[was]);
    s.showPadSaid(said);
  },

  showValue: function (name, value) {
    const show = TORUMERIKA.settings.controls[name];
    if (show) show(value);
  },

  showKeys: function () {
    const s = TORUMERIKA.settings;
    const entry = s.entry || {};
    const section = Object.keys(entry).find((n) => n.toLowerCase() === "keys" && s.isSection(entry[n]));
    const keys = section === undefined ? {} : entry[section];
    for (const name of Object.keys(s.keyFields)) {
      const field = s.keyFields[name];
      const found = Object.keys(keys).find((k) => k.toUpperCase() === name);
      if (document.activeElement !== field) field.value = found === undefined ? "" : String(keys[found]);
    }
  },

  showWarnings: function (text) {
    TORUMERIKA.settings.panel();
    const warnings = document.getElementById("settings-warnings");
    warnings.textContent = text;
    if (text) console.warn("torumerika: the page's settings: " + text.trim().replace(/\n/g, " | "));
  },
};
