// Keeps the page working offline: every file of this build is cached when
// the worker installs, and served from the cache first. A new build has a
// new cache name, so the browser installs it and the old cache is dropped.
const CACHE = 'numbrado-@NUMBRADO_CACHE_VERSION@';
const FILES = ['./', @NUMBRADO_CACHED_FILES@];

self.addEventListener('install', (event) => {
  // From the server, not from the browser's HTTP cache, which may still hold
  // the files of the build before.
  const fresh = FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('numbrado-') && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // A shared link is the page with a query: the cached page serves it.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then((cached) => cached || fetch(request)));
});
