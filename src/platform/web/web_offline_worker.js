// The page's service worker (written as torumerika-sw.js by cmake/web_offline_files.cmake, which
// fills in the release and its files). Once a visit has kept the page's files, the page starts
// and plays with the network gone.
//
// One cache per release, named by a hash of the release's files. A page is served by one worker
// from start to end, and a worker answers only from its own cache, so a page never mixes two
// releases. A new release is fetched whole in the background on the first visit that finds it,
// and takes over when the next visit asks it to, before its game starts (web_offline.js), or
// once no page of the old one is open; the old cache is deleted then.
const release = "@RELEASE@";
const files = @FILES@;
const cacheName = "torumerika-" + release;

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache: the files must be this release's, not an older copy.
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(files.map((file) => new Request(file, {cache: "reload"})))));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith("torumerika-") && name !== cacheName)
    .map((name) => caches.delete(name)))));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  // The page's address may carry a query (?seed=, ?replay=): the file is the same. Anything not
  // kept (a replay named in the address) comes from the network.
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(request)));
});
