// Touch play (emcc --pre-js, after web_page.js). A finger on the canvas is the mouse: it moves
// the marker and holds the left button, so a tap fires where it lands and a held finger fires
// as a held button does. Translucent buttons for the keys a menu needs (Up, Down, OK = Z,
// Back = Esc, and Shift + Ctrl to confirm on the result screen, where OK confirms too) appear at
// the first touch and never for a mouse. The name's buttons stay while the result screen shows
// its field, typing or not: the keyboard's button gives the field the keys again (Tab), and the
// phone keyboard's Enter ends the typing as Return does, so the name can always be confirmed. Everything goes through the game's own input queue (web_backend.cpp), so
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

  // The phone opens its keyboard only for a field focused inside a touch's own handler; the
  // keyboard's button focuses it while the game is still to be told (its Tab comes next frame).
  openKeyboard: function (asked) {
    const field = document.getElementById("text-entry");
    const wanted = TORUMERIKA.listening || (asked && TORUMERIKA.naming);
    if (field && wanted && document.activeElement !== field) field.focus({preventScroll: true});
  },

  // The confirm and keyboard buttons stand while the game shows a name field.
  showNameButtons: function () {
    const buttons = TORUMERIKA.touch.buttons;
    if (!buttons) return;
    for (const button of buttons.querySelectorAll(".for-name")) button.hidden = !TORUMERIKA.naming;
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
    const confirm = ["ShiftLeft", "ControlLeft"];
    // [id, label, browser key codes, where, only while a name field shows]; the codes are
    // chosen when the button is pressed.
    const rows = [
      ["touch-up", "▲", () => ["ArrowUp"], "left: 12px; bottom: 92px;", false],
      ["touch-down", "▼", () => ["ArrowDown"], "left: 12px; bottom: 16px;", false],
      // On the result screen Z does nothing: OK confirms there, as 決定 does.
      ["touch-ok", "OK", () => (TORUMERIKA.naming ? confirm : ["KeyZ"]), "right: 12px; bottom: 16px;", false],
      ["touch-back", "Esc", () => ["Escape"], "right: 12px; top: 12px;", false],
      ["touch-confirm", TORUMERIKA.marked("決定"), () => confirm, "right: 12px; bottom: 92px;", true],
      ["touch-keyboard", TORUMERIKA.marked("⌨ 名前"), () => ["Tab"], "left: 12px; top: 12px;", true],
    ];
    // (No destructuring in the loop's head: emscripten's minifier of this release drops it.)
    for (const row of rows) {
      const id = row[0], label = row[1], codesNow = row[2], where = row[3], forName = row[4];
      let codes = [];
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
        codes = codesNow();
        TORUMERIKA.touch.keys(codes, true);
        TORUMERIKA.touch.openKeyboard(id === "touch-keyboard");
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
  // Its Enter, which names no key code (a real keyboard's Enter reaches the game as a key and
  // never the field), is the game's Return: the typing ends and the name stays to be confirmed.
  const field = document.getElementById("text-entry");
  const press = (code) => {
    touch.keys([code], true);
    touch.keys([code], false);
  };
  if (field) field.addEventListener("beforeinput", (e) => {
    if (e.inputType === "deleteContentBackward") {
      e.preventDefault();
      press("Backspace");
    } else if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph" ||
               (e.data && /[\r\n]/.test(e.data))) {
      e.preventDefault();
      press("Enter");
    }
  });
})();
