// The site's worker under node, as the project's tool writes it for releases of the test's own,
// its events dispatched as a browser dispatches them, with a host, caches and pages of the test's
// own. A browser may stop a worker between any two of its events and start it again with
// nothing in memory: the worker is started anew there, as the browser does.
//   node worker_test.js
'use strict';

const { test, after } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const vm = require('node:vm');
const NAMES = require('../../web/cache_names.json');

// Where the site is published: deep in its host, its folder's name not plain ASCII.
const SCOPE = new URL('https://host.example/мои расчёты/acpower/').href;
const WORKER_URL = new URL('service-worker.js', SCOPE);
const MAKER = path.join(__dirname, '../../tools/make_service_worker.js');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'acpower-worker-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// A release of the site named `title`: its files, and its worker as the project's tool makes it.
let releases = 0;
function release(title) {
  const folder = path.join(scratch, String(releases++));
  fs.mkdirSync(folder);
  const files = {
    'index.html': `<!doctype html><title>${title}</title><script src="page.js"></script>`,
    'page.js': `document.title = ${JSON.stringify(title)};`,
  };
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), text);
  const worker = path.join(folder, 'service-worker.js');
  execFileSync(process.execPath, [
    MAKER,
    worker,
    '1.0.0',
    ...Object.keys(files).map((name) => path.join(folder, name)),
  ]);
  return { files, worker: fs.readFileSync(worker, 'utf8') };
}

// The address a request is for, as a Request, a URL or a string relative to the worker.
const urlOf = (request) =>
  new URL(typeof request === 'object' && 'url' in request ? request.url : request, WORKER_URL).href;

// A cache as a browser keeps it: each answer under its address, read back as often as asked.
class Cache {
  #answers = new Map();
  async put(request, answer) {
    const bytes = await answer.arrayBuffer();
    this.#answers.set(urlOf(request), {
      bytes,
      status: answer.status,
      headers: [...answer.headers],
    });
  }
  async match(request) {
    const kept = this.#answers.get(urlOf(request));
    return kept && new Response(kept.bytes, { status: kept.status, headers: kept.headers });
  }
  async keys() {
    return [...this.#answers.keys()].map((url) => new Request(url));
  }
}

class CacheStorage {
  #caches = new Map();
  async open(name) {
    if (!this.#caches.has(name)) this.#caches.set(name, new Cache());
    return this.#caches.get(name);
  }
  async has(name) {
    return this.#caches.has(name);
  }
  async delete(name) {
    return this.#caches.delete(name);
  }
  async keys() {
    return [...this.#caches.keys()];
  }
  async match(request, { cacheName } = {}) {
    const names = cacheName === undefined ? [...this.#caches.keys()] : [cacheName];
    for (const name of names) {
      const answer = this.#caches.has(name) && (await this.#caches.get(name).match(request));
      if (answer) return answer;
    }
    return undefined;
  }
  // Each cache's name and what it holds: each address (past the scope) and its text.
  async contents() {
    const held = {};
    for (const [name, cache] of this.#caches) {
      held[name] = {};
      for (const request of await cache.keys()) {
        const answer = await cache.match(request);
        held[name][request.url.slice(SCOPE.length)] = await answer.text();
      }
    }
    return held;
  }
}

// What the worker's world holds across its starts: the host publishing `site` (a banner put into
// its pages while `altering`; nothing answered while not `online`), the browser's caches, the
// site's open page and what it was told, and whether a release already keeps the site.
function world() {
  const it = {
    site: null,
    altering: false,
    online: true,
    caches: new CacheStorage(),
    told: [],
    active: null,
  };
  it.fetch = async (request) => {
    if (!it.online) throw new TypeError('Failed to fetch');
    const file = urlOf(request).slice(SCOPE.length);
    if (!Object.hasOwn(it.site.files, file)) return new Response('', { status: 404 });
    const text = it.site.files[file];
    return new Response(it.altering && file.endsWith('.html') ? `${text}<p>banner</p>` : text);
  };
  return it;
}

// The worker of `made` started in `around`: dispatch(type, fields) fires one of its events,
// waits for what it was asked to wait for, and gives its answer, if it was asked for one.
function start(made, around) {
  const listeners = new Map();
  const self = {
    registration: {
      scope: SCOPE,
      get active() {
        return around.active;
      },
      update: async () => {},
    },
    clients: {
      matchAll: async () => [
        { postMessage: (message) => around.told.push(structuredClone(message)) },
      ],
      claim: async () => {},
    },
    location: WORKER_URL,
    skipWaiting: async () => {},
    addEventListener: (type, listener) => listeners.set(type, listener),
  };
  const global = {
    self,
    caches: around.caches,
    fetch: around.fetch,
    crypto,
    btoa,
    Request,
    Response,
    Headers,
    URL,
  };
  vm.runInNewContext(made.worker, global);
  return {
    async dispatch(type, fields = {}) {
      const waits = [];
      let answer;
      listeners.get(type)({
        ...fields,
        waitUntil: (promise) => waits.push(promise),
        respondWith: (promise) => (answer = promise),
      });
      await Promise.all(waits);
      return answer;
    },
  };
}

// Installs and activates the release `made`, the worker started anew for the activation when
// `restarted`; then it keeps the site.
async function takeOver(made, around, restarted) {
  const worker = start(made, around);
  await worker.dispatch('install');
  const activating = restarted ? start(made, around) : worker;
  await activating.dispatch('activate');
  around.active = made;
  return activating;
}

// The page at the site's address, as the worker answers it: its text, or the failure.
async function visit(worker) {
  try {
    return await (await worker.dispatch('fetch', { request: new Request(SCOPE) })).text();
  } catch (error) {
    return `failed: ${error.message}`;
  }
}

const releaseName = (made) => made.worker.match(/"release": "([^"]+)"/)[1];
const releaseCache = (made) => `${NAMES.release} ${SCOPE} ${releaseName(made)}`;
const arrivedCache = (made) => `${NAMES.arrived} ${SCOPE} ${releaseName(made)}`;
const EARLIER = `${NAMES.earlier} ${SCOPE} `;
const NOT_KEPT_ALTERED = { acpower: 'not-kept', reason: 'altered' };

// Release `a` kept; then `b`, on a host that alters its page, tried, and its failing moved back a
// day, so that the next attempt takes over keeping nothing.
async function alteredADayAfterA(a, b) {
  const around = world();
  around.site = a;
  await takeOver(a, around, false);
  around.site = b;
  around.altering = true;
  await assert.rejects(start(b, around).dispatch('install'));
  const since = new URL(`?${NAMES.failingSince}`, SCOPE);
  const dayAgo = new Date(Date.now() - 25 * 60 * 60 * 1000).toUTCString();
  await (
    await around.caches.open(arrivedCache(b))
  ).put(since, new Response(null, { headers: { [NAMES.since]: dayAgo } }));
  around.told.length = 0;
  return around;
}

test('a release that takes over keeping nothing keeps the earlier one apart, for use offline, whether or not the worker was stopped before it took over', async () => {
  const a = release('A');
  const b = release('B');
  for (const restarted of [false, true]) {
    const around = await alteredADayAfterA(a, b);
    const worker = await takeOver(b, around, restarted);
    const held = await around.caches.contents();
    assert.deepStrictEqual(
      held[EARLIER],
      { 'index.html': a.files['index.html'], 'page.js': a.files['page.js'] },
      `restarted: ${restarted}`,
    );
    assert.ok(!(releaseCache(a) in held) && !(releaseCache(b) in held), `restarted: ${restarted}`);
    // Told when it took over, as well as when it was installing.
    assert.deepStrictEqual(
      around.told,
      [NOT_KEPT_ALTERED, NOT_KEPT_ALTERED],
      `restarted: ${restarted}`,
    );
    around.online = false;
    assert.strictEqual(await visit(worker), a.files['index.html'], `restarted: ${restarted}`);
  }
});

test('a release kept whole after one that kept nothing drops the earlier release kept apart, whether or not the worker was stopped before it took over', async () => {
  const a = release('A');
  const b = release('B');
  const c = release('C');
  for (const restarted of [false, true]) {
    const around = await alteredADayAfterA(a, b);
    await takeOver(b, around, false);
    around.site = c;
    around.altering = false;
    const worker = await takeOver(c, around, restarted);
    assert.deepStrictEqual(
      Object.keys(await around.caches.contents()),
      [releaseCache(c)],
      `restarted: ${restarted}`,
    );
    around.online = false;
    assert.strictEqual(await visit(worker), c.files['index.html'], `restarted: ${restarted}`);
  }
});
