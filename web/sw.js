// Keeps the whole game in the browser's cache, so that it starts with no network after the
// first visit. Each build has its own cache name: a new build replaces the old one whole.
const CACHE = 'pexilo-@BUILD_ID@';
// The manifest of each language, which the page links once the game speaks it, comes in place
// of the marker.
const FILES = ['./', 'index.html', 'pexilo.js', 'pexilo.wasm', 'pexilo.data',
               'manifest.webmanifest', '@LANGUAGE_MANIFESTS@', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that a new build is never cached with old files.
  const requests = FILES.map((file) => new Request(file, {cache: 'reload'}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first: every file of a build comes from the same build.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
