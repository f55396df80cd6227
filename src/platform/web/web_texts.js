// The page's texts in the player's language. The page writes each text as it has always shown
// it (in Japanese, or in both languages, as a paragraph of each marked lang); TORUMERIKA.tr() gives its English form from po/en.po
// (TORUMERIKA.englishTexts, written from it at build time by cmake/web_texts.cmake) while the
// page speaks English. The game chooses the language (settings' `language`, or the browser's
// languages for auto: web_settings.cpp) and tells the page through texts.use(); until it runs,
// the page guesses the same way. Elements of the HTML name their Japanese text in data-text
// (their content), data-label (aria-label) or data-title (title).
TORUMERIKA.tr = function (japanese) {
  if (TORUMERIKA.texts.language !== "en") return japanese;
  const english = (TORUMERIKA.englishTexts || {})[japanese];
  return english ? english : japanese;
};
// Marks a text for the catalogue where it is only kept, to be shown through tr() later.
TORUMERIKA.marked = function (japanese) { return japanese; };

TORUMERIKA.texts = {
  language: "ja",
  followers: [],

  // Calls `show` now and again whenever the language changes.
  follow: function (show) {
    TORUMERIKA.texts.followers.push(show);
    show();
  },

  use: function (language) {
    const texts = TORUMERIKA.texts;
    if (language !== "en") language = "ja";
    if (language === texts.language) return;
    texts.language = language;
    document.documentElement.lang = language;
    // A text the page has since replaced (the status line) stays as it is.
    const english = TORUMERIKA.englishTexts || {};
    for (const element of document.querySelectorAll("[data-text]")) {
      const japanese = element.dataset.text;
      if (element.textContent === japanese || element.textContent === english[japanese])
        element.textContent = TORUMERIKA.tr(japanese);
    }
    for (const element of document.querySelectorAll("[data-label]"))
      element.setAttribute("aria-label", TORUMERIKA.tr(element.dataset.label));
    for (const element of document.querySelectorAll("[data-title]"))
      element.title = TORUMERIKA.tr(element.dataset.title);
    document.title = TORUMERIKA.tr("トルメリカ");
    // An installed page takes its name and description from the manifest of its language.
    const manifest = document.querySelector('link[rel="manifest"]');
    if (manifest)
      manifest.setAttribute("href", language === "en" ? "torumerika.en.webmanifest" : "torumerika.webmanifest");
    for (const show of texts.followers) show();
  },

  // The language before the game has chosen: the stored setting, else the browser's first of
  // Japanese and English, else Japanese (text/catalogue.cpp decides alike).
  guess: function () {
    let chosen = "auto";
    try {
      const stored = JSON.parse(localStorage.getItem(TORUMERIKA.settings.storageKey) || "{}");
      if (stored && typeof stored.language === "string") chosen = stored.language;
    } catch (error) { /* the game says why the entry cannot be read */ }
    if (chosen === "en" || chosen === "ja") return chosen;
    for (const tag of navigator.languages || [navigator.language || ""]) {
      const code = String(tag).toLowerCase().split(/[-_.@]/)[0];
      if (code === "ja" || code === "en") return code;
    }
    return "ja";
  },
};
TORUMERIKA.texts.use(TORUMERIKA.texts.guess());
