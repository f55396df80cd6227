// The page around the canvas (emcc --pre-js, after web_page.js): fullscreen by its button and
// by F11, a notice over the canvas while the browser holds the page's sound (a tap's words where
// touch is the input), and the hint to turn a phone held upright.

// The frame (the canvas and what lies over it) takes the whole screen, or gives it back.
TORUMERIKA.toggleFullscreen = function () {
  const frame = document.getElementById("frame");
  const failed = (error) => console.warn("torumerika: fullscreen: " + error.message);
  if (document.fullscreenElement) document.exitFullscreen().catch(failed);
  else if (frame.requestFullscreen) frame.requestFullscreen({navigationUI: "hide"}).catch(failed);
};

// Called by the sound device with the context it made: the notice shows while the browser
// keeps that context from running (it waits for the player's first click or key).
TORUMERIKA.watchSound = function (context) {
  const notice = document.getElementById("sound-notice");
  if (!notice) return;
  const show = () => { notice.hidden = context.state === "running" || context.state === "closed"; };
  context.addEventListener("statechange", show);
  show();
};

// Where touch is the input (a touch screen and no fine pointer, or a touch seen): the notice
// speaks of a tap, and a phone held upright is told to turn (the page's CSS shows the hint).
TORUMERIKA.touchScreen = function () {
  document.body.classList.add("touch-screen");
  const notice = document.getElementById("sound-notice");
  if (!notice) return;
  // The page's language follows it (web_texts.js).
  notice.dataset.text = TORUMERIKA.marked("Tap or press a key for sound　タップかキーで音が鳴ります");
  notice.textContent = TORUMERIKA.tr(notice.dataset.text);
};

(function () {
  const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
  if (navigator.maxTouchPoints > 0 && coarse) TORUMERIKA.touchScreen();
  window.addEventListener("touchstart", () => {
    if (!document.body.classList.contains("touch-screen")) TORUMERIKA.touchScreen();
  }, {capture: true, passive: true});
  const button = document.getElementById("fullscreen");
  if (button) button.addEventListener("click", () => {
    TORUMERIKA.toggleFullscreen();
    // The keys go back to the game, not to the button.
    Module.canvas.focus({preventScroll: true});
  });
  // F11 is the page's, not the browser's: only the game's frame goes fullscreen.
  window.addEventListener("keydown", (e) => {
    if (e.code !== "F11") return;
    e.preventDefault();
    if (!e.repeat) TORUMERIKA.toggleFullscreen();
  });
})();
