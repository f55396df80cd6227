// Touch play (emcc --pre-js, after web_page.js). A finger on the canvas is the mouse: it moves
// the marker and holds the left button, so a tap fires where it lands and a held finger fires
// as a held button does. Translucent buttons for the keys a menu needs (Up, Down, OK = Z,
// Back = Esc, and Shift + Ctrl to confirm on the result screen) appear at the first touch and
// never for a mouse. Everything goes through the game's own input queue (web_backend.cpp), so
// the journal records a touch as it records a key or a click.

TORUMERIKA.touch = {
  seen: false,
  finger: null,  // the identifier of the touch that steers, while it is down
  buttons: null,

  // Presses or lets go of keys by their browser code; nothing before the game runs.
  keys: function (codes, down) {
    if (!Module.calledRun) return;
    for (const code of codes) Module.ccall("torumerika_page_key", null, ["string", "number"], [code, down ? 1 : 0]);
  },

  // The finger at a point of the viewport; `button` 1 down, 0 up, -1 moved.
  pointer: function (clientX, clientY, button) {
    if (!Module.calledRun) return;
    const rect = Module.canvas.getBoundingClientRect();
    Module.ccall("torumerika_page_pointer", null, ["number", "number", "number"],
                 [clientX - rect.left, clientY - rect.top, button]);
  },

  // The phone opens its keyboard only for a field focused inside a touch's own handler.
  openKeyboard: function () {
    const field = document.getElementById("text-entry");
    if (field && TORUMERIKA.listening && document.activeElement !== field) field.focus({preventScroll: true});
  },

  // The confirm and keyboard buttons stand only while the game takes a name.
  showNameButtons: function () {
    const buttons = TORUMERIKA.touch.buttons;
    if (!buttons) return;
    for (const button of buttons.querySelectorAll(".for-name")) button.hidden = !TORUMERIKA.listening;
  },

  // Landscape is asked for where the browser allows it (in fullscreen, on some phones); a
  // refusal changes nothing.
  askLandscape: function () {
    if (!document.fullscreenElement || !screen.orientation || !screen.orientation.lock) return;
    screen.orientation.lock("landscape").catch(() => {});
  },

  // The first touch: the buttons are made and shown from now on.
  seenTouch: function () {
    const touch = TORUMERIKA.touch;
    if (touch.seen) return;
    touch.seen = true;
    touch.buttons = touch.makeButtons();
    document.getElementById("frame").appendChild(touch.buttons);
    touch.showNameButtons();
    touch.askLandscape();
  },

  makeButtons: function () {
    const style = document.createElement("style");
    style.textContent = `
      #touch-buttons { position: absolute; inset: 0; pointer-events: none; }
      #touch-buttons button { position: absolute; pointer-events: auto; width: 64px; height: 64px;
        border-radius: 50%; border: 2px solid rgba(255, 255, 255, 0.5);
        background: rgba(255, 255, 255, 0.18); color: rgba(255, 255, 255, 0.85);
        font: bold 15px sans-serif; padding: 0; touch-action: none; user-select: none;
        -webkit-user-select: none; -webkit-tap-highlight-color: transparent; }
      #touch-buttons button.held { background: rgba(255, 255, 255, 0.45); }
      #touch-buttons button.wide { width: 96px; border-radius: 32px; }
      /* A phone zooms into a field whose text is smaller than this. */
      #text-entry { font-size: 16px; }`;
    document.head.appendChild(style);
    const layer = document.createElement("div");
    layer.id = "touch-buttons";
    // [id, label, browser key codes, where, only while a name is taken]
    const rows = [
      ["touch-up", "▲", ["ArrowUp"], "left: 12px; bottom: 92px;", false],
      ["touch-down", "▼", ["ArrowDown"], "left: 12px; bottom: 16px;", false],
      ["touch-ok", "OK", ["KeyZ"], "right: 12px; bottom: 16px;", false],
      ["touch-back", "Esc", ["Escape"], "right: 12px; top: 12px;", false],
      ["touch-confirm", TORUMERIKA.marked("決定"), ["ShiftLeft", "ControlLeft"], "right: 12px; bottom: 92px;", true],
      ["touch-keyboard", TORUMERIKA.marked("⌨ 名前"), [], "left: 12px; top: 12px;", true],
    ];
    // (No destructuring in the loop's head: emscripten's minifier of this release drops it.)
    for (const row of rows) {
      const id = row[0], label = row[1], codes = row[2], where = row[3], forName = row[4];
      const button = document.createElement("button");
      button.type = "button";
      button.id = id;
      TORUMERIKA.texts.follow(() => { button.textContent = TORUMERIKA.tr(label); });
      button.style.cssText = where;
      button.tabIndex = -1;
      if (forName) button.className = "for-name wide";
      const release = () => {
        if (!button.classList.contains("held")) return;
        button.classList.remove("held");
        TORUMERIKA.touch.keys(codes.slice().reverse(), false);
      };
      button.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        if (button.setPointerCapture) button.setPointerCapture(e.pointerId);
        button.classList.add("held");
        TORUMERIKA.touch.keys(codes, true);
        TORUMERIKA.touch.openKeyboard();
      });
      button.addEventListener("pointerup", release);
      button.addEventListener("pointercancel", release);
      // No mouse events made up from the touch: they would take the focus from the name field.
      button.addEventListener("touchstart", (e) => e.preventDefault(), {passive: false});
      button.addEventListener("contextmenu", (e) => e.preventDefault());
      layer.appendChild(button);
    }
    return layer;
  },
};

TORUMERIKA.onListening = function () { TORUMERIKA.touch.showNameButtons(); };

(function () {
  const touch = TORUMERIKA.touch;
  const canvas = Module.canvas;
  // Any touch anywhere on the page shows the buttons (a touch screen is there to be used).
  window.addEventListener("touchstart", () => touch.seenTouch(), {capture: true, passive: true});
  document.addEventListener("fullscreenchange", () => { if (touch.seen) touch.askLandscape(); });

  const ours = (list) => {
    for (const t of list) if (t.identifier === touch.finger) return t;
    return null;
  };
  // Handled here, not left to the browser: no scrolling or zooming under the finger, and no
  // mouse events made up from it a moment later.
  canvas.addEventListener("touchstart", (e) => {
    e.preventDefault();
    touch.seenTouch();
    touch.openKeyboard();
    if (touch.finger !== null) return;  // a second finger does not steer
    const t = e.changedTouches[0];
    touch.finger = t.identifier;
    touch.pointer(t.clientX, t.clientY, 1);
  }, {passive: false});
  canvas.addEventListener("touchmove", (e) => {
    e.preventDefault();
    const t = ours(e.changedTouches);
    if (t) touch.pointer(t.clientX, t.clientY, -1);
  }, {passive: false});
  const lift = (e) => {
    e.preventDefault();
    const t = ours(e.changedTouches);
    if (!t) return;
    touch.finger = null;
    touch.pointer(t.clientX, t.clientY, 0);
  };
  canvas.addEventListener("touchend", lift, {passive: false});
  canvas.addEventListener("touchcancel", lift, {passive: false});

  // A phone's keyboard erases with an edit of the (always empty) field rather than a Backspace
  // key: the game is given the key. A real keyboard's Backspace reaches the game as a key and
  // never edits the field (web_backend.cpp keeps it from the browser).
  const field = document.getElementById("text-entry");
  if (field) field.addEventListener("beforeinput", (e) => {
    if (e.inputType !== "deleteContentBackward") return;
    e.preventDefault();
    touch.keys(["Backspace"], true);
    touch.keys(["Backspace"], false);
  });
})();
