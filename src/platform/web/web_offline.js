// The page keeps its own files for playing offline (emcc --pre-js): its service worker is
// registered once the splash's first frame is up (web_loading.js), where the browser allows one
// (https, or this machine): its copy of every file would otherwise share the line with the files
// that frame waits for. Without one the page plays as before, from the network.
//
// A new release found on an earlier visit waits, kept whole, beside the one this page came from.
// Before the game starts, the page hands over to it and loads again: this visit plays the new
// release, every file of it, and the old one's cache is deleted.
TORUMERIKA.offline = {
  registration: null,
  error: "",
  // Resolves true when the page is about to load again as the new release.
  checked: Promise.resolve(false),
  keep: function () {},
};
if ("serviceWorker" in navigator && window.isSecureContext) {
  const workers = navigator.serviceWorker;
  TORUMERIKA.offline.checked = workers.getRegistration().then((registration) => {
    // Once a visit: a worker that will not take over never makes the page load over and over.
    const tried = "torumerika.takeOver";
    if (!registration || !registration.waiting || !workers.controller) {
      sessionStorage.removeItem(tried);
      return false;
    }
    if (sessionStorage.getItem(tried)) return false;
    sessionStorage.setItem(tried, "1");
    workers.addEventListener("controllerchange", () => location.reload());
    registration.waiting.postMessage("take-over");
    return true;
  }).catch(() => false);
  const cannotKeep = function (why) {
    TORUMERIKA.offline.error = why;
    console.warn("torumerika: the page cannot be kept for offline play: " + why);
  };
  TORUMERIKA.offline.keep = function () {
    workers.register("torumerika-sw.js", {updateViaCache: "none"})
      .then((registration) => {
        TORUMERIKA.offline.registration = registration;
        // A release the server lacks a file of is never kept: its worker ends without having
        // installed, and the page says so, where a player would otherwise find out offline.
        const worker = registration.installing;
        if (!worker) return;
        let installed = false;
        worker.addEventListener("statechange", () => {
          if (worker.state === "installed" || worker.state === "activated") installed = true;
          if (worker.state === "redundant" && !installed)
            cannotKeep("a file of this release did not come from the server");
        });
      })
      .catch((error) => cannotKeep(error.message));
  };
  // The game waits for the answer: it never starts on files about to be replaced.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency("offline-release");
    TORUMERIKA.offline.checked.then((reloading) => {
      if (!reloading) removeRunDependency("offline-release");
    });
  });
}
