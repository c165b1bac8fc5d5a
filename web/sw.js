// Keeps the whole game in the browser's cache, so that it starts with no network after the
// first visit. Each build has its own cache name: a new build replaces the old one whole.
const CACHE = 'pexilo-@BUILD_ID@';
// The manifest of each language, which the page links once the game speaks it, comes in place
// of the marker.
const FILES = ['./', 'index.html', 'pexilo.js', 'pexilo.wasm', 'pexilo.data',
               'manifest.webmanifest', '@LANGUAGE_MANIFESTS@', 'icon-192.png', 'icon-512.png'];
// The files the game fetches only when it needs them (a language's faces), with the SHA-256
// of this build's copy. They are kept once fetched, in a cache of their own under that hash:
// a new build keeps those that it did not change and drops the others.
const FETCHED = @FETCHED@;
const FETCHED_CACHE = 'pexilo-fetched';

// The path of an address under the worker's folder ('fonts/NotoSansJP-Regular.otf'), if it
// names a fetched file of this build; null otherwise.
function fetchedPath(url) {
  const scope = new URL(self.registration.scope);
  const address = new URL(url, scope);
  if (address.origin !== scope.origin || !address.pathname.startsWith(scope.pathname)) {
    return null;
  }
  const path = address.pathname.slice(scope.pathname.length);
  return Object.prototype.hasOwnProperty.call(FETCHED, path) ? path : null;
}

function keyOf(path) {
  return new URL(path + '?sha256=' + FETCHED[path], self.registration.scope).href;
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Keeps the bytes of a fetched file if they are this build's copy of it (the server may have
// a newer build by now: its copy is served, never kept under this build's hash).
function keep(path, bytes) {
  return crypto.subtle.digest('SHA-256', bytes).then((digest) => hex(digest) !== FETCHED[path]
    ? undefined
    : caches.open(FETCHED_CACHE).then((cache) => cache.put(keyOf(path), new Response(bytes))));
}

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that a new build is never cached with old files.
  const requests = FILES.map((file) => new Request(file, {cache: 'reload'}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const wanted = new Set(Object.keys(FETCHED).map(keyOf));
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE && n !== FETCHED_CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => caches.open(FETCHED_CACHE))
    .then((cache) => cache.keys().then((keys) => Promise.all(
      keys.filter((request) => !wanted.has(request.url)).map((request) => cache.delete(request)))))
    .then(() => self.clients.claim()));
});

// A page this worker did not control yet fetched a file past it: the page hands it over.
self.addEventListener('message', (event) => {
  const data = event.data;
  const path = data && typeof data.keep === 'string' ? fetchedPath(data.keep) : null;
  if (path && data.bytes instanceof ArrayBuffer) {
    event.waitUntil(keep(path, data.bytes));
  }
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  // A fetched file: from its cache, else from the network, kept once it came.
  const path = fetchedPath(event.request.url);
  if (path) {
    event.respondWith(caches.open(FETCHED_CACHE).then((cache) => cache.match(keyOf(path)))
      .then((hit) => hit || fetch(event.request, {cache: 'no-cache'}).then((response) => {
        if (response.ok) {
          event.waitUntil(response.clone().arrayBuffer().then((bytes) => keep(path, bytes)));
        }
        return response;
      })));
    return;
  }
  // The cache first: every file of a build comes from the same build.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
