// The page's service worker: it keeps the files of the release it came with,
// so the game starts without a network once it has been played.
//
// - The page itself is asked of the network first (so an online start takes
//   the newest release) and kept; offline, the kept page is served.
// - Every other file is served from what is kept, and kept when fetched: the
//   program's files carry their content's hash in their names, so a kept copy
//   is never stale.
// A new release is taken at the next start of the page: a running game has
// read all its files already, so this worker may replace the old one at once
// and drop the old release's files.
const RELEASE = /*RELEASE_ID*/'';
const OFFLINE_FILES = /*OFFLINE_FILES*/[];
const KEPT = 'swingmeter-' + RELEASE;

// A response as it is kept: its body as the page reads it (decoded), without
// the headers that described it on the wire; a kept copy served with the
// compressed length would stall the page's read of the body.
async function keepable(response) {
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  return new Response(await response.blob(), {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener('install', (event) => {
  // The default cache mode: the hashed files are immutable, so what the
  // browser's own cache holds from the first visit is right and not fetched again.
  event.waitUntil(caches.open(KEPT).then((cache) => Promise.all(OFFLINE_FILES.map(async (name) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    await cache.put(name, await keepable(response));
  }))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('swingmeter-') && n !== KEPT).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

async function page(request) {
  const cache = await caches.open(KEPT);
  try {
    const fresh = await fetch(request);
    if (fresh.ok) await cache.put('./', await keepable(fresh.clone()));
    return fresh;
  } catch (offline) {
    const kept = await cache.match('./');
    if (kept) return kept;
    throw offline;
  }
}

async function file(request) {
  const kept = await caches.match(request);
  if (kept) return kept;
  return fetchAndKeep(request);
}

async function fetchAndKeep(request) {
  const fresh = await fetch(request);
  if (fresh.ok) await (await caches.open(KEPT)).put(request, await keepable(fresh.clone()));
  return fresh;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
  } else if (request.cache === 'reload') {
    // The page's retry after a damaged download: past the copy kept, which
    // the fresh one replaces.
    event.respondWith(fetchAndKeep(request));
  } else {
    event.respondWith(file(request));
  }
});
