// The site's service worker: keeps every file of one release of the site, and serves them
// from there, with or without a network. make_service_worker.js writes it into the site with
// the release's files and their digests; a new release served at the same address is a new
// worker, which the browser finds when the page is next opened online. It fetches the new
// release whole and takes over only when every file has arrived as the release made it; then
// the previous release's files are deleted. So the two releases' files are never mixed, and a
// release copied to the host halfway is not taken until it is all there; one that the host
// still definitely refuses a day after the device first found it so (a host that has begun to
// alter pages, a file left out when publishing: 404 or 410) takes over keeping nothing, so that
// the device shows, online, what the host publishes, and the earlier release's files stay, to
// answer while there is no network, until the new release is kept. A failure that may pass (the
// device's network dropping, the host's error of the moment) never counts towards that day.
//
// What a host may do is no reason to fail: a file that comes by a redirect (a host that sends
// index.html to the folder's address) is kept as a plain answer; a file missing from what was
// kept (a cache someone cleared) is fetched, checked and kept again, and the network answers
// meanwhile; a host that hands out a file altered (a banner put into the page) gets no release
// kept, and the page is told so. Whatever arrives of a release is remembered with the name the
// host gave it (its ETag, its Last-Modified), so that the next attempt only asks the host
// whether each file is still what it was, and takes no file over the network twice: a release
// half copied, or altered, is not downloaded again at every visit.
'use strict';

// The release: its name, and each file (but this one) with its SHA-256 digest.
const SITE = { release: 'unmade', files: {} };
// The names of what the site keeps on the device (cache_names.json), which the retired site's
// worker also deletes by.
const NAMES = {};

// Each copy of the site on a host keeps its own files (a cache per release and address): a
// copy elsewhere on the same host is never touched.
const scope = new URL(self.registration.scope);
const cachePrefix = `${NAMES.release} ${scope.href} `;
const cacheName = cachePrefix + SITE.release;
// What has arrived of the release, before it is all there: each file as the host gave it, the
// release's bytes, or, for other bytes, only the host's name for them and REFUSED, with the
// time they were refused. A refusal is trusted for a day: a host may stop altering a file and
// still name it as before, and then a day later the file is fetched whole again.
const arrivedPrefix = `${NAMES.arrived} ${scope.href} `;
const arrivedName = arrivedPrefix + SITE.release;
const REFUSED = NAMES.refused;
const DAY_MS = 24 * 60 * 60 * 1000;
const trusted = (arrived) =>
  !arrived.headers.has(REFUSED) || Date.now() - Date.parse(arrived.headers.get(REFUSED)) < DAY_MS;
// Also there, once the release has failed to take over from an earlier one: when it first did.
const FAILING_SINCE = new URL(`?${NAMES.failingSince}`, scope);
const SINCE = NAMES.since;
const files = new Map(Object.entries(SITE.files));

const base64 = (bytes) => btoa(String.fromCharCode(...new Uint8Array(bytes)));
const digestOf = async (bytes) => `sha256-${base64(await crypto.subtle.digest('SHA-256', bytes))}`;

// The headers that ask a host whether a file is still the one it named so.
const conditionalHeaders = (named) => {
  const asked = {};
  if (named.has('ETag')) asked['If-None-Match'] = named.get('ETag');
  if (named.has('Last-Modified')) asked['If-Modified-Since'] = named.get('Last-Modified');
  return Object.keys(asked).length > 0 ? asked : null;
};

// Why a file of the release was not had from the host: its answer STATUS, definite ('missing':
// 404 or 410, the host has no such file) or of the moment ('unavailable': 503, say).
class NotGiven extends Error {
  constructor(file, status) {
    super(`${file}: the host answered ${status}`);
    this.reason = status === 404 || status === 410 ? 'missing' : 'unavailable';
  }
}

// A file of the release, fetched from the host, checked against its digest and remembered as
// it arrived: the answer to keep, or null when the host gives other bytes. A file that arrived
// before is only asked about (whether it is still what the host then named so); otherwise the
// browser's HTTP cache is asked to check with the host. Throws when the host cannot be reached
// (a TypeError, as fetch gives) or answers with an error (NotGiven).
const fetchChecked = async (file) => {
  const url = new URL(file, scope);
  const arrived = await caches.match(url, { cacheName: arrivedName });
  const asked = arrived && trusted(arrived) ? conditionalHeaders(arrived.headers) : null;
  let answer = await fetch(
    url,
    asked ? { cache: 'no-store', headers: asked } : { cache: 'no-cache' },
  );
  if (answer.status === 304 && asked) return arrived.headers.has(REFUSED) ? null : arrived;
  if (!answer.ok) throw new NotGiven(file, answer.status);
  let bytes = await answer.arrayBuffer();
  let digest = await digestOf(bytes);
  if (digest !== files.get(file) && !asked) {
    // The browser's cache may have answered with an earlier release's file, which a host that
    // tells files apart by their time alone said had not changed: the host is asked once more,
    // past that cache, before the bytes are taken for an altered file.
    answer = await fetch(url, { cache: 'reload' });
    if (!answer.ok) throw new NotGiven(file, answer.status);
    bytes = await answer.arrayBuffer();
    digest = await digestOf(bytes);
  }
  // A plain answer, whatever way it came: a browser will not answer a visit with one that
  // came by a redirect.
  const kept =
    digest === files.get(file)
      ? new Response(bytes, { status: 200, headers: answer.headers })
      : new Response(null, { headers: refusedHeaders(answer.headers) });
  await (await caches.open(arrivedName)).put(url, kept.clone());
  return kept.headers.has(REFUSED) ? null : kept;
};

// What is remembered of bytes that are not the release's: the host's name for them.
const refusedHeaders = (given) => {
  const named = new Headers({ [REFUSED]: new Date().toUTCString() });
  for (const name of ['ETag', 'Last-Modified']) {
    if (given.has(name)) named.set(name, given.get(name));
  }
  return named;
};

// Tells the site's pages, controlled or not, that this address keeps nothing for use without a
// network, and why: the host hands out files other than the release's ('altered'), does not
// hand out all of them ('missing'), failed to for the moment ('unavailable'), the device's
// network dropped ('network'), or the browser has no room to keep them ('storage').
const tellNotKept = async (reason) => {
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  for (const page of pages) page.postMessage({ acpower: 'not-kept', reason });
};

// Why an attempt to keep the release failed, as the pages are told; and whether that may pass
// by the next visit.
const reasonOf = (error) => {
  if (error instanceof NotGiven) return error.reason;
  return error && error.name === 'QuotaExceededError' ? 'storage' : 'network';
};
const PASSING = new Set(['unavailable', 'network']);

// Fetches the files and keeps them as the release, all of them or none; false when some are not
// the release's.
const keepWhole = async (wanted) => {
  const arrived = await Promise.all(wanted.map(async (file) => [file, await fetchChecked(file)]));
  if (arrived.some(([, answer]) => answer === null)) return false;
  // What is put under the release's name is always its own files, checked: an attempt stopped
  // halfway (by a full storage) leaves nothing wrong there.
  const cache = await caches.open(cacheName);
  await Promise.all(arrived.map(([file, answer]) => cache.put(file, answer)));
  await caches.delete(arrivedName);
  return true;
};

// Whether the release has failed to take over from an earlier one for a day: false the first
// time, which is remembered (and forgotten once the release is kept whole).
const failingForADay = async () => {
  try {
    const arrived = await caches.open(arrivedName);
    const since = await arrived.match(FAILING_SINCE);
    if (since) return Date.now() - Date.parse(since.headers.get(SINCE)) >= DAY_MS;
    await arrived.put(
      FAILING_SINCE,
      new Response(null, { headers: { [SINCE]: new Date().toUTCString() } }),
    );
  } catch {
    // Nowhere to remember it (no room): the earlier release stays.
  }
  return false;
};

// Why this release took over keeping nothing, when it did: remembered with what arrived of it
// (and gone with it once the release is kept whole), not in the worker's memory, which the
// browser empties whenever it stops the worker, as it may between the install and the taking
// over. The pages are told at once, and again once it has taken over: a page opened in between
// asked the earlier worker, which kept its release whole until then and had nothing to tell it.
const KEPT_NOTHING = new URL(`?${NAMES.keptNothing}`, scope);
const rememberKeptNothing = async (reason) => {
  try {
    await (await caches.open(arrivedName)).put(KEPT_NOTHING, new Response(reason));
  } catch {
    // Nowhere to remember it (no room): the pages have been told once, and the next request of
    // theirs that this worker answers tells them again (refill).
  }
};
const keptNothingBecause = async () => {
  if (!(await caches.has(arrivedName))) return null;
  const why = await (await caches.open(arrivedName)).match(KEPT_NOTHING);
  return why ? why.text() : null;
};

// A release whose files are not all the host's yet (copied halfway) does not take over from an
// earlier release kept here, which stays whole, for a day. A release that still cannot be kept
// then never will be (a host that alters its files, a file left out, too little room): it takes
// over keeping nothing, as where none is kept, and the pages are told why. A failure that may
// pass (the network, the host's error of the moment) is no sign of that: the release is not
// taken, the day is not begun, and the next visit tries again.
// Where none is kept, a release whose files the host alters takes over keeping nothing, the
// network answering, and tries again, asking the host only whether each file has changed, at
// each visit (refill). A release that cannot be kept for another reason (a file the host does
// not give, no room) is not taken, and the pages are told why.
const keepRelease = async () => {
  let failure = null;
  let reason = 'altered';
  try {
    if (await keepWhole([...files.keys()])) return;
  } catch (error) {
    // What was put of the release goes, not to hold room the browser lacks. No other worker
    // serves from this name: it digests this worker's own code, and a browser never installs
    // again the worker it runs.
    await caches.delete(cacheName);
    failure = error;
    reason = reasonOf(error);
  }
  const earlier = self.registration.active !== null;
  if (PASSING.has(reason)) {
    if (!earlier) await tellNotKept(reason);
    throw failure;
  }
  if (earlier && !(await failingForADay())) {
    throw failure ?? new Error('the host gives files that are not the release');
  }
  await tellNotKept(reason);
  if (failure && !earlier) throw failure;
  await rememberKeptNothing(reason);
};

// Once a release takes over, the earlier ones go, and what had arrived of them.
const dropEarlierReleases = async () => {
  const names = await caches.keys();
  const earlier = (name) =>
    (name.startsWith(cachePrefix) && name !== cacheName) ||
    (name.startsWith(arrivedPrefix) && name !== arrivedName);
  await Promise.all(names.filter(earlier).map((name) => caches.delete(name)));
};

// Whether a later release keeps the site now: its worker, taking over, has deleted this one's
// files, and this worker only answers the last requests of the pages it still controls.
const replaced = async () =>
  (await caches.keys()).some((name) => name.startsWith(cachePrefix) && name !== cacheName);

// Where the files of the release kept before are kept, while a release that keeps nothing has
// taken over from it: they answer when the network does not, until a release is kept again.
const earlierName = `${NAMES.earlier} ${scope.href} `;
const keepEarlier = async () => {
  const names = await caches.keys();
  const [kept] = names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName);
  if (!kept) return; // none, or they are kept there already
  await caches.delete(earlierName);
  const [from, to] = await Promise.all([caches.open(kept), caches.open(earlierName)]);
  for (const request of await from.keys()) await to.put(request, await from.match(request));
};
const earlierAnswer = async (file) =>
  (await caches.has(earlierName))
    ? caches.match(new URL(file, scope), { cacheName: earlierName })
    : undefined;

// What the release kept for `file`, if anything. The release's cache is asked for only when it
// is there: WebKit makes an empty cache of a name it is asked to match in, which would stand
// beside a later release's for good.
const keptAnswer = async (file) =>
  (await caches.has(cacheName)) ? caches.match(new URL(file, scope), { cacheName }) : undefined;

// Keeps the release whole again, when some of its files are missing from what was kept (a
// cache someone cleared) or none were kept yet; never once a later release keeps the site, whose
// files this one's would then stand beside for good.
let refilling = null;
const refill = () => {
  refilling ??= (async () => {
    if (await replaced()) return;
    const missing = [];
    for (const file of files.keys()) {
      if (!(await keptAnswer(file))) missing.push(file);
    }
    if (missing.length === 0) return;
    let whole;
    try {
      whole = await keepWhole(missing);
    } catch (error) {
      await tellNotKept(reasonOf(error));
      throw error;
    }
    if (!whole) await tellNotKept('altered');
    else await caches.delete(earlierName);
  })().finally(() => {
    refilling = null;
  });
  return refilling;
};

// The page holds everything it runs, so an open page of the previous release goes on as it is
// while the new release takes over. The earlier releases go; where this one took over keeping
// nothing (it has no cache of its own: the caches tell, not the worker's memory), the files of
// the one kept before stay apart (keepEarlier) until it is kept.
const takeOver = async () => {
  const keptWhole = await caches.has(cacheName);
  if (keptWhole) await caches.delete(earlierName);
  else await keepEarlier().catch(() => {});
  await dropEarlierReleases();
  await self.clients.claim();
  const reason = keptWhole ? null : await keptNothingBecause();
  if (reason) await tellNotKept(reason);
};

self.addEventListener('install', (event) => {
  event.waitUntil(keepRelease().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(takeOver());
});

// At each visit the page asks whether a new release (or the worker that retires the site) is
// published. The browser's cache first takes this script anew, whole: asked whether its copy has
// changed, a host that tells files apart by their time (and size) answers "not modified" when the
// new script carries the old one's, and the browser would compare this script with itself.
// A release not kept whole is tried again then too, once any attempt the visit's own requests
// began has ended: what the pages are told of it reaches this page, open by now (the attempt
// made for the request of the page itself may have told the pages before it was open).
self.addEventListener('message', (event) => {
  if (!event.data || event.data.acpower !== 'check-for-update') return;
  // The script is read to its end first: the browser's cache holds it whole only then.
  const update = fetch(self.location.href, { cache: 'reload' })
    .then((answer) => answer.arrayBuffer())
    .catch(() => {})
    .then(() => self.registration.update());
  const keep = Promise.resolve(refilling)
    .catch(() => {})
    .then(refill);
  event.waitUntil(Promise.allSettled([update, keep]));
});

// The site's own files come from the release kept; the site's address itself is its page.
// What is not kept comes from the network, and is kept again; without a network, from an
// earlier release, if one is kept. Anything else goes to the network as if there were no
// worker.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin) return;
  if (!url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!files.has(file)) return;
  event.respondWith(
    keptAnswer(file).then((kept) => {
      if (kept) return kept;
      event.waitUntil(refill().catch(() => {}));
      return fetch(event.request).catch(async (error) => {
        const earlier = await earlierAnswer(file);
        if (earlier) return earlier;
        throw error;
      });
    }),
  );
});
