// The site's service worker: keeps every file of one release of the site, and serves them
// from there, with or without a network. make_service_worker.js writes it into the site with
// the release's files and their digests; a new release served at the same address is a new
// worker, which the browser finds when the page is next opened online. It fetches the new
// release whole and takes over only when every file has arrived as the release made it; then
// the previous release's files are deleted. So the two releases' files are never mixed, and a
// release copied to the host halfway is not taken until it is all there.
'use strict';

// The release: its name, and each file (but this one) with its digest, as an integrity value.
const SITE = { release: 'unmade', files: {} };

// Each copy of the site on a host keeps its own files (a cache per release and address): a
// copy elsewhere on the same host is never touched.
const scope = new URL(self.registration.scope);
const cachePrefix = `acpower ${scope.href} `;
const cacheName = cachePrefix + SITE.release;
const files = new Map(Object.entries(SITE.files));

const keepRelease = async () => {
  const arrived = await Promise.all(
    [...files].map(async ([file, integrity]) => {
      // Past the browser's HTTP cache, which may still hold the previous release's file.
      const response = await fetch(new Request(file, { cache: 'reload', integrity }));
      if (!response.ok) throw new Error(`${file}: the host answered ${response.status}`);
      return [file, response];
    }),
  );
  await caches.delete(cacheName); // what an interrupted earlier attempt left
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(arrived.map(([file, response]) => cache.put(file, response)));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
};

const dropEarlierReleases = async () => {
  const names = await caches.keys();
  await Promise.all(
    names
      .filter((name) => name.startsWith(cachePrefix) && name !== cacheName)
      .map((name) => caches.delete(name)),
  );
};

// The page holds everything it runs, so an open page of the previous release goes on as it is
// while the new release takes over.
self.addEventListener('install', (event) => {
  event.waitUntil(keepRelease().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(dropEarlierReleases().then(() => self.clients.claim()));
});

// The site's own files come from the release kept; the site's address itself is its page.
// Anything else goes to the network as if there were no worker.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin) return;
  if (!url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!files.has(file)) return;
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(file))
      .then((kept) => kept || fetch(event.request)),
  );
});
