// Keeps the whole game in the browser's cache, so that it starts with no network after the
// first visit. Each build has its own cache name: a new build replaces the old one whole.
const CACHE = 'pexilo-@BUILD_ID@';
// The build's files with the SHA-256 of each (the page, the game, its data, the manifest of
// each language, the icons). A new build is installed only once the server gives every one of
// them as this build has it: a server or a cache on the way may still hold the last build's
// copy of one, and a build of mixed files would be served until the next.
const FILES = @FILES@;
// The caches of the app's builds begin with this; other caches of the origin are not ours.
const PREFIX = 'pexilo-';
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

// A file of this build from the server, past the browser's HTTP cache; fails unless it is
// this build's copy.
function fetchOwn(file) {
  return fetch(new Request(file, {cache: 'reload'})).then((response) => {
    if (!response.ok) {
      throw new Error(file + ': HTTP ' + response.status);
    }
    return response.clone().arrayBuffer()
      .then((bytes) => crypto.subtle.digest('SHA-256', bytes))
      .then((digest) => {
        if (hex(digest) !== FILES[file]) {
          throw new Error(file + ' is not this build\'s copy');
        }
        return response;
      });
  });
}

self.addEventListener('install', (event) => {
  // Every file checked before any is kept: a failed install leaves the caches as they were,
  // and the browser tries again at its next check for a new worker.
  const files = Object.keys(FILES);
  event.waitUntil(Promise.all(files.map(fetchOwn))
    .then((responses) => caches.open(CACHE).then((cache) => Promise.all(
      responses.map((response, i) => cache.put(files[i], response)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const wanted = new Set(Object.keys(FETCHED).map(keyOf));
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE &&
                                                     n !== FETCHED_CACHE)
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
