// The site's service worker: keeps every file of one release of the site, and serves them
// from there, with or without a network. make_service_worker.js writes it into the site with
// the release's files and their digests; a new release served at the same address is a new
// worker, which the browser finds when the page is next opened online. It fetches the new
// release whole and takes over only when every file has arrived as the release made it; then
// the previous release's files are deleted. So the two releases' files are never mixed, and a
// release copied to the host halfway is not taken until it is all there.
//
// What a host may do is no reason to fail: a file that comes by a redirect (a host that sends
// index.html to the folder's address) is kept as a plain answer; a file missing from what was
// kept (a cache someone cleared) is fetched, checked and kept again, and the network answers
// meanwhile; a host that hands out the files altered (a banner put into the page) gets no
// release kept, and the page is told so, while the browser's own cache spares it downloading
// the same files again at each visit.
'use strict';

// The release: its name, and each file (but this one) with its SHA-256 digest.
const SITE = { release: 'unmade', files: {} };

// Each copy of the site on a host keeps its own files (a cache per release and address): a
// copy elsewhere on the same host is never touched.
const scope = new URL(self.registration.scope);
const cachePrefix = `acpower ${scope.href} `;
const cacheName = cachePrefix + SITE.release;
const files = new Map(Object.entries(SITE.files));

const base64 = (bytes) => btoa(String.fromCharCode(...new Uint8Array(bytes)));

// A file of the release fetched from the host and checked against its digest: the answer to
// keep, or null when the host gave other bytes. The browser's HTTP cache is asked to check
// with the host first (a file unchanged comes from it, not over the network again). Throws
// when the host cannot be reached or answers with an error.
const fetchChecked = async (file) => {
  const answer = await fetch(new URL(file, scope), { cache: 'no-cache' });
  if (!answer.ok) throw new Error(`${file}: the host answered ${answer.status}`);
  const bytes = await answer.arrayBuffer();
  if (`sha256-${base64(await crypto.subtle.digest('SHA-256', bytes))}` !== files.get(file)) {
    return null;
  }
  // A plain answer, whatever way it came: a browser will not answer a visit with one that
  // came by a redirect.
  return new Response(bytes, { status: 200, headers: answer.headers });
};

// Tells the site's pages, controlled or not, that the host hands out files other than the
// release's, so this address keeps nothing for use without a network.
const tellFilesAltered = async () => {
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  for (const page of pages) page.postMessage({ acpower: 'files-altered' });
};

const keepRelease = async () => {
  const arrived = await Promise.all(
    [...files.keys()].map(async (file) => [file, await fetchChecked(file)]),
  );
  if (arrived.some(([, answer]) => answer === null)) {
    await tellFilesAltered();
    throw new Error('the host gave files that are not the release');
  }
  await caches.delete(cacheName); // what an interrupted earlier attempt left
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(arrived.map(([file, answer]) => cache.put(file, answer)));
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

// Keeps again each file that is missing from the release kept, from the host, checked.
let refilling = null;
const refill = () => {
  refilling ??= (async () => {
    const cache = await caches.open(cacheName);
    const kept = new Set((await cache.keys()).map((request) => request.url));
    for (const file of files.keys()) {
      if (kept.has(new URL(file, scope).href)) continue;
      const answer = await fetchChecked(file);
      if (answer) await cache.put(file, answer);
    }
  })().finally(() => {
    refilling = null;
  });
  return refilling;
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
// What is not kept comes from the network, and is kept again. Anything else goes to the
// network as if there were no worker.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin) return;
  if (!url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!files.has(file)) return;
  event.respondWith(
    caches.match(new URL(file, scope), { cacheName }).then((kept) => {
      if (kept) return kept;
      event.waitUntil(refill().catch(() => {}));
      return fetch(event.request);
    }),
  );
});
