// The shared ranking in the page (emcc --pre-js; the game's side is web_shared_ranking.cpp).
// Served by a ranking server under /play/, the page sends each TrialMode result with its journal
// to that server, on by default, with a switch beside the canvas; opened from its own files it has
// no server and asks nothing. Seeds come from the server before each game; results wait in an
// IndexedDB outbox until the server has them, so a result sent while offline, or from a tab
// closed before the answer, goes out at the next visit, once (its idempotency key).
TORUMERIKA.shared = {
  api: location.pathname.startsWith("/play/") ? location.origin + "/api/v1" : null,
  switchKey: "torumerika.sharedRanking",
  // The player's key: 128 bits from the browser's random source, made at the first shared game,
  // kept by this browser and sent with each game; it makes a name on the board this player's.
  // The board page (served by the same server) reads it to show the player's own records.
  playerKeyStorage: "torumerika.playerKey",
  seed: null,          // {game, seed, at} at hand for the next game (at: when it came)
  currentGame: "",     // the game the last seed taken was issued for
  result: null,        // {claim, game}: written, waiting for its journal
  toldNoSeed: false,
  retryMs: 0,
  busy: false,         // the outbox or a seed is being sent for
  again: false,        // woken meanwhile: look again when done
  memory: [],          // letters the outbox could not keep
  db: null,

  on: function () {
    if (!TORUMERIKA.shared.api) return false;
    try {
      return localStorage.getItem(TORUMERIKA.shared.switchKey) !== "off";
    } catch (error) {
      return true;
    }
  },

  // What the page tells the player, in both languages (the desktop's own are
  // network/ranking_notices.h): the line beside the canvas follows the player's language, the
  // console keeps the English, where tests read it. `{'M': 'TORUMERIKA.marked'}` stands for the detail.
  notices: {
    on: ["Shared ranking on: results go to this server", TORUMERIKA.marked("共有ランキング オン: 結果はこのサーバーへ送られます")],
    off: ["Shared ranking off", TORUMERIKA.marked("共有ランキング オフ")],
    offNow: ["Shared ranking off: nothing is sent", TORUMERIKA.marked("共有ランキング オフ: 何も送られません")],
    unremembered: ["The switch cannot be remembered in this browser: %s", TORUMERIKA.marked("このブラウザーには切り替えを覚えておけません: %s")],
    noSeed: ["Shared ranking: no seed from the server at hand; this game is not sent",
             TORUMERIKA.marked("共有ランキング: サーバーの種が届いていないので、このゲームは送られません")],
    noJournal: ["Shared ranking: this session has no journal; the game is not sent",
                TORUMERIKA.marked("共有ランキング: このセッションには記録がないので、ゲームは送られません")],
    outboxRefused: ["Shared ranking: the game cannot wait in the outbox (%s); it is sent from memory only",
                    TORUMERIKA.marked("共有ランキング: ゲームを送信待ちに置けません（%s）。メモリからだけ送ります")],
    busy: ["Shared ranking: the server cannot take the game now (%s); it waits in the outbox",
           TORUMERIKA.marked("共有ランキング: サーバーが今はゲームを受け取れません（%s）。送信待ちに置きます")],
    refused: ["Shared ranking: the server refused the game: %s", TORUMERIKA.marked("共有ランキング: サーバーがゲームを断りました: %s")],
    noVerdictYet: ["Shared ranking: no verdict yet; the game is on the server as %s",
                   TORUMERIKA.marked("共有ランキング: まだ判定がありません。ゲームはサーバーに %s として置かれています")],
    unreadable: ["Shared ranking: the verdict cannot be read: %s", TORUMERIKA.marked("共有ランキング: 判定を読めません: %s")],
    sent: ["Shared ranking: sent; the server replays the game…", TORUMERIKA.marked("共有ランキング: 送りました。サーバーがゲームを再生しています…")],
    noKey: ["That is no player key: a key is the 32 hexadecimal digits another machine shows",
            TORUMERIKA.marked("プレイヤーの鍵ではありません: 鍵は別の機械が示す 16 進数 32 桁です")],
    keyNotKept: ["The key cannot be kept by this browser: %s", TORUMERIKA.marked("このブラウザーには鍵を覚えておけません: %s")],
    keyTaken: ["Player key taken: games from this browser now go as that player's",
               TORUMERIKA.marked("プレイヤーの鍵を受け取りました: このブラウザーのゲームはそのプレイヤーのものとして送られます")],
  },
  shown: null,  // [notice, detail] beside the canvas
  say: function (notice, detail) {
    const shared = TORUMERIKA.shared;
    const filled = (text) => text.replace("%s", () => String(detail === undefined ? "" : detail));
    shared.shown = [notice, detail];
    const line = document.getElementById("shared-verdict");
    if (line) line.textContent = filled(TORUMERIKA.tr(notice[1]));
    console.log("torumerika: " + filled(notice[0]));
  },
  // The verdict: its line on the console, in English, and its figures on the panel.
  judged: function (state) {
    const shared = TORUMERIKA.shared;
    console.log("torumerika: " + shared.verdictLine(state));
    shared.verdict = state;
    const line = document.getElementById("shared-verdict");
    if (line) line.textContent = "";
    shared.shown = null;
    shared.showVerdict();
  },
  verdict: null,
  // The panel's lines, as the desktop's (network/shared_verdict.cpp): [text, link or null].
  verdictLines: function (state) {
    const tr = TORUMERIKA.tr;
    const fill = (text, values) => values.reduce((t, v) => t.replace("%lld", String(v)), text);
    const lines = [[tr("共有ランキングの判定"), null]];
    const whole = (v) => (Number.isInteger(v) ? v : -1);
    if (state.status === "rejected") return lines.concat([[tr("認められませんでした: ") + String(state.reason || "").slice(0, 200), null]]);
    if (state.status === "held") return lines.concat([[tr("審査待ちです: ") + String(state.reason || "").slice(0, 200), null]]);
    if (whole(state.weekRank) > 0 && whole(state.weekSize) > 0)
      lines.push([fill(tr("今週: %lld 位（%lld 人中）"), [state.weekRank, state.weekSize]), null]);
    if (whole(state.rank) > 0 && whole(state.allTimeSize) > 0)
      lines.push([fill(tr("全期間: %lld 位（%lld 人中）"), [state.rank, state.allTimeSize]), null]);
    else if (whole(state.rank) > 0) lines.push([fill(tr("全期間: %lld 位"), [state.rank]), null]);
    const best = state.best && typeof state.best === "object" ? state.best : {};
    if (whole(best.rank) > 0)
      lines.push([fill(tr("あなたの最高: %lld 位（レベル %lld、%lld 点）"), [best.rank, whole(best.level), whole(best.points)]), null]);
    if (typeof state.watch === "string" && state.watch.startsWith("/")) {
      const address = location.origin + state.watch;
      lines.push([tr("再生:") + " " + address, address]);
    }
    if (typeof state.player === "string" && /^[0-9a-f]{1,128}$/.test(state.player)) {
      const address = location.origin + "/?player=" + state.player;
      lines.push([tr("あなたの記録:") + " " + address, address]);
    }
    return lines;
  },
  showVerdict: function () {
    const shared = TORUMERIKA.shared;
    const panel = document.getElementById("shared-panel");
    if (!panel || !shared.verdict) return;
    panel.replaceChildren();
    for (const pair of shared.verdictLines(shared.verdict)) {
      const text = pair[0], link = pair[1];
      const line = document.createElement("div");
      if (link) {
        const a = document.createElement("a");
        a.href = link;
        a.textContent = text;
        line.append(a);
      } else {
        line.textContent = text;
      }
      panel.append(line);
    }
    panel.hidden = false;
  },

  start: function () {
    const shared = TORUMERIKA.shared;
    if (!shared.api) return;
    const bar = document.getElementById("bar");
    const box = document.createElement("label");
    box.id = "shared-switch";
    box.title = "Each TrialMode result goes to this server with the game's journal (your input); nothing else about you.";
    const check = document.createElement("input");
    check.type = "checkbox";
    check.checked = shared.on();
    check.addEventListener("change", () => {
      try {
        localStorage.setItem(shared.switchKey, check.checked ? "on" : "off");
      } catch (error) {
        shared.say(shared.notices.unremembered, error.message);
      }
      shared.say(check.checked ? shared.notices.on : shared.notices.offNow);
      if (check.checked) shared.wake();
    });
    const words = document.createTextNode("");
    TORUMERIKA.texts.follow(() => { words.data = " " + TORUMERIKA.tr("共有ランキング Shared ranking"); });
    box.append(check, words);
    const verdict = document.createElement("span");
    verdict.id = "shared-verdict";
    bar.insertBefore(verdict, bar.firstChild);
    bar.insertBefore(box, bar.firstChild);
    const panel = document.createElement("div");
    panel.id = "shared-panel";
    panel.hidden = true;
    bar.after(panel);
    TORUMERIKA.texts.follow(() => {
      if (shared.shown) shared.say(shared.shown[0], shared.shown[1]);
      shared.showVerdict();
    });
    shared.say(shared.on() ? shared.notices.on : shared.notices.off);
    shared.keyRow();
    shared.wake();
  },

  // The key as 32 to 64 lowercase hex digits, from what was typed or pasted (spaces, hyphens and
  // case set aside); "" when it is no key.
  typedKey: function (text) {
    const key = String(text).replace(/[\s-]/g, "").toLowerCase();
    return /^[0-9a-f]{32,64}$/.test(key) ? key : "";
  },
  // This browser's key; made and kept first when `make` and there is none. "" when it has none
  // (or cannot keep one: its games then go without a key).
  playerKey: function (make) {
    const shared = TORUMERIKA.shared;
    try {
      const kept = shared.typedKey(localStorage.getItem(shared.playerKeyStorage) || "");
      if (kept || !make) return kept;
      const key = Array.from(crypto.getRandomValues(new Uint8Array(16)), (b) => b.toString(16).padStart(2, "0")).join("");
      localStorage.setItem(shared.playerKeyStorage, key);
      return key;
    } catch (error) {
      return "";
    }
  },
  // The settings panel's row: the key to copy to another machine, and a field to take one in.
  keyRow: function () {
    const shared = TORUMERIKA.shared;
    const shown = document.createElement("input");
    shown.type = "text";
    shown.id = "player-key";
    shown.readOnly = true;
    shown.spellcheck = false;
    shown.style.width = "22em";
    const copy = document.createElement("button");
    copy.type = "button";
    copy.id = "player-key-copy";
    const typed = document.createElement("input");
    typed.type = "text";
    typed.id = "player-key-typed";
    typed.spellcheck = false;
    typed.autocomplete = "off";
    typed.style.width = "22em";
    const use = document.createElement("button");
    use.type = "button";
    use.id = "player-key-use";
    const show = () => {
      shown.value = shared.playerKey(false);
      shown.placeholder = TORUMERIKA.tr("最初の共有ゲームで作られます");
    };
    TORUMERIKA.texts.follow(() => {
      copy.textContent = TORUMERIKA.tr("コピー");
      use.textContent = TORUMERIKA.tr("この鍵を使う");
      typed.placeholder = TORUMERIKA.tr("別の機械の鍵");
      show();
    });
    copy.addEventListener("click", async () => {
      shown.value = shared.playerKey(true);
      shown.select();
      try {
        await navigator.clipboard.writeText(shown.value);
      } catch (error) {
        document.execCommand("copy");
      }
    });
    use.addEventListener("click", () => {
      const key = shared.typedKey(typed.value);
      if (!key) return shared.say(shared.notices.noKey);
      try {
        localStorage.setItem(shared.playerKeyStorage, key);
      } catch (error) {
        return shared.say(shared.notices.keyNotKept, error.message);
      }
      typed.value = "";
      show();
      shared.say(shared.notices.keyTaken);
    });
    const cell = document.createElement("span");
    cell.append(shown, " ", copy, document.createElement("br"), typed, " ", use);
    const label = document.createElement("label");
    label.htmlFor = shown.id;
    TORUMERIKA.texts.follow(() => { label.textContent = TORUMERIKA.tr("プレイヤーの鍵"); });
    TORUMERIKA.settings.panel().append(label, cell);
  },

  request: async function (method, path, body, headers) {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), 20000);
    try {
      const response = await fetch(TORUMERIKA.shared.api + path, {
        method: method, body: body, signal: controller.signal, cache: "no-store",
        headers: Object.assign({"Content-Type": "application/json"}, headers || {}),
      });
      // A body past a megabyte is no answer the page wants.
      const length = Number(response.headers.get("Content-Length") || 0);
      if (length > (1 << 20)) return {status: 0, error: "the answer is too long"};
      const text = await response.text();
      if (text.length > (1 << 20)) return {status: 0, error: "the answer is too long"};
      let json = {};
      try {
        json = JSON.parse(text);
      } catch (error) {
        json = {};
      }
      return {status: response.status, json: json && typeof json === "object" ? json : {}};
    } catch (error) {
      return {status: 0, error: error.name === "AbortError" ? "no answer in 20 s" : error.message};
    } finally {
      clearTimeout(timer);
    }
  },

  // The outbox: one IndexedDB store, key -> request body.
  openOutbox: function () {
    const shared = TORUMERIKA.shared;
    if (shared.db) return shared.db;
    shared.db = new Promise((resolve, reject) => {
      const open = indexedDB.open("torumerika-shared-ranking", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("outbox");
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    return shared.db;
  },
  outbox: async function (mode, work) {
    const db = await TORUMERIKA.shared.openOutbox();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction("outbox", mode);
      const result = work(transaction.objectStore("outbox"));
      transaction.oncomplete = () => resolve(result.result);
      transaction.onerror = () => reject(transaction.error);
    });
  },
  letters: async function () {
    const db = await TORUMERIKA.shared.openOutbox();
    return new Promise((resolve, reject) => {
      const found = [];
      const cursor = db.transaction("outbox").objectStore("outbox").openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) return resolve(found);
        found.push({key: cursor.result.key, body: cursor.result.value});
        cursor.result.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    });
  },

  // As the desktop keeps a seed (platform/session/seed_source.h): refreshed every two minutes,
  // and none older than four goes to a game.
  seedRefreshMs: 2 * 60 * 1000,
  seedUsableMs: 4 * 60 * 1000,
  refreshTimer: 0,

  // Called by the game when it builds a TrialMode or EndlessMode game: the seed, or -1.
  takeSeed: function () {
    const shared = TORUMERIKA.shared;
    if (!shared.on()) return -1;
    // A seed kept too long (the server out of reach since) would bring a game the board refuses.
    if (shared.seed && Date.now() - shared.seed.at > shared.seedUsableMs) {
      shared.seed = null;
      shared.wake();
    }
    if (!shared.seed) {
      shared.currentGame = "";
      if (!shared.toldNoSeed) shared.say(shared.notices.noSeed);
      shared.toldNoSeed = true;
      return -1;
    }
    const issued = shared.seed;
    shared.seed = null;
    shared.currentGame = issued.game;
    shared.wake();
    return issued.seed;
  },

  // Called by the game when a result is written: it names the game it was played in, whatever
  // the player begins next ("Retry" takes the next seed in the same frame).
  noteResult: function (claim) {
    const shared = TORUMERIKA.shared;
    shared.result = shared.currentGame && shared.on() ? {claim: claim, game: shared.currentGame} : null;
    shared.currentGame = "";
  },

  // Called by the game once the result's frame is in the journal, with the journal up to it.
  send: async function (journal) {
    const shared = TORUMERIKA.shared;
    const result = shared.result;
    shared.result = null;
    if (!result) return;
    if (!journal) {
      shared.say(shared.notices.noJournal);
      return;
    }
    const key = Array.from(crypto.getRandomValues(new Uint8Array(16)), (b) => b.toString(16).padStart(2, "0")).join("");
    const letter = {journal: journal, claim: result.claim, game: result.game};
    const player = shared.playerKey(true);
    if (player) letter.player = player;
    const body = JSON.stringify(letter);
    try {
      await shared.outbox("readwrite", (store) => store.put(body, key));
    } catch (error) {
      shared.say(shared.notices.outboxRefused, error.message);
      shared.memory.push({key: key, body: body});
    }
    shared.wake();
  },

  ordinal: function (n) {
    const tens = n % 100, ones = n % 10;
    return n + (tens >= 11 && tens <= 13 ? "th" : ones === 1 ? "st" : ones === 2 ? "nd" : ones === 3 ? "rd" : "th");
  },
  verdictLine: function (state) {
    if (state.status === "rejected") return "Shared ranking: refused: " + String(state.reason || "").slice(0, 200);
    if (state.status === "held") return "Shared ranking: held for review: " + String(state.reason || "").slice(0, 200);
    if (state.weekRank > 0 && state.weekSize > 0)
      return "Shared ranking: " + TORUMERIKA.shared.ordinal(state.weekRank) + " of " + state.weekSize + " this week";
    return "Shared ranking: accepted, " + (state.rank > 0 ? TORUMERIKA.shared.ordinal(state.rank) + " of all time" : "on the board");
  },

  // Asks after a sent game until it is judged (ten minutes at most).
  watch: async function (id) {
    const shared = TORUMERIKA.shared;
    for (let k = 0; k < 600; ++k) {
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const answer = await shared.request("GET", "/submissions/" + encodeURIComponent(id));
      if (answer.status === 0 || (answer.status === 200 && answer.json.status !== "accepted" && answer.json.status !== "rejected" &&
                                 answer.json.status !== "held"))
        continue;
      if (answer.status === 200) shared.judged(answer.json);
      else shared.say(shared.notices.unreadable, answer.json.error || "HTTP " + answer.status);
      return;
    }
    shared.say(shared.notices.noVerdictYet, id);
  },

  sendLetter: async function (letter) {
    const shared = TORUMERIKA.shared;
    const answer = await shared.request("POST", "/submissions", letter.body, {"Idempotency-Key": letter.key});
    const remove = () => shared.outbox("readwrite", (store) => store.delete(letter.key)).catch(() => {});
    if (answer.status === 202) {
      await remove();
      if (answer.json.status === "rejected") shared.judged(answer.json);
      else if (answer.json.id) {
        shared.say(shared.notices.sent);
        shared.watch(answer.json.id);
      }
      return true;
    }
    // Only a plain refusal is final; no answer or a server's fault is tried again later.
    const final = answer.status >= 400 && answer.status < 500 && answer.status !== 408 && answer.status !== 429;
    if (final) {
      await remove();
      shared.say(shared.notices.refused, answer.json.error || "HTTP " + answer.status);
      return true;
    }
    shared.say(shared.notices.busy, answer.status ? answer.json.error || "HTTP " + answer.status : answer.error);
    return false;
  },

  // The outbox first, then a seed for the next game; a failure waits longer each time (a minute
  // at most).
  wake: function () {
    const shared = TORUMERIKA.shared;
    if (!shared.api || !shared.on()) return;
    if (shared.busy) {
      shared.again = true;
      return;
    }
    shared.busy = true;
    shared.again = false;
    (async () => {
      let failed = false;
      try {
        const letters = shared.memory.concat(await shared.letters().catch(() => []));
        for (const letter of letters) {
          if (!(await shared.sendLetter(letter))) {
            failed = true;
            break;
          }
          shared.memory = shared.memory.filter((kept) => kept.key !== letter.key);
        }
        if (!failed && (!shared.seed || Date.now() - shared.seed.at >= shared.seedRefreshMs)) {
          const answer = await shared.request("POST", "/games", "{}");
          const seed = answer.json && answer.json.seed;
          if (answer.status === 201 && typeof answer.json.game === "string" && Number.isInteger(seed) &&
              seed >= 0 && seed <= 4294967295) {
            shared.seed = {game: answer.json.game, seed: seed, at: Date.now()};
            // Kept fresh: the board ranks a game only when it began soon after its seed came.
            clearTimeout(shared.refreshTimer);
            shared.refreshTimer = setTimeout(shared.wake, shared.seedRefreshMs);
          } else failed = true;
        }
      } finally {
        shared.busy = false;
      }
      shared.retryMs = failed ? Math.min(Math.max(shared.retryMs * 2, 2000), 60000) : 0;
      if (failed) setTimeout(shared.wake, shared.retryMs);
      else if (shared.again) shared.wake();
    })();
  },
};
