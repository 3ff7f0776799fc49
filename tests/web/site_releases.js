// The releases of the site the site's tests publish, and what they read of the browser's copy:
//   unpackReleases(SITE_ZIP, SCRATCH) gives { a, retire, b, halfCopied, c, workerOnly }, folders
//     holding the download unpacked as its user does (a, and retire, the files kept beside it
//     that take the site off its address), a second release of the same version made from it as
//     a later commit's build would be (b: its page's title changed, its worker made anew for the
//     files it now has, every file carrying a time a day later), the second copied to a host
//     halfway (its worker, the first's other files), a third whose every file has the second's
//     size and time (c: a letter of the title changed for one of the same size, as a fix
//     published by a tool that keeps times), and the third with a worker whose code alone has
//     changed (workerOnly);
//   keptReleases(page[, URL]), keptFiles(page, CACHE) and digests(FOLDER) give the names of the
//     caches the site keeps (at URL alone, if given), each file of one with its SHA-256, and the
//     same of a release's folder;
//   keptWhole(page, FOLDER[, URL]) waits until the site (at URL) keeps FOLDER's release whole,
//     reading its caches every READ_CACHES_MS.
'use strict';

const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { isDeepStrictEqual } = require('node:util');
const { waitUntil } = require('./browsers');
const NAMES = require('../../web/cache_names.json');

const TITLE = 'Расчёт мощности кондиционера';
const TITLE_B = `${TITLE} (второй выпуск)`;
const TITLE_C = TITLE_B.replace('Расчёт', 'Расчет');
const WORKER = 'service-worker.js';
const DAY = 24 * 60 * 60;

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
const filesOf = (folder) =>
  fs
    .readdirSync(folder, { withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => entry.name)
    .sort();

// Makes `folder`'s worker anew for its other files, with the worker's code `change`d.
function makeWorker(folder, version, scratch, change = (code) => code) {
  const maker = path.join(scratch, 'maker');
  fs.mkdirSync(path.join(maker, 'tools'), { recursive: true });
  fs.mkdirSync(path.join(maker, 'web'), { recursive: true });
  const tools = path.join(__dirname, '../../tools/make_service_worker.js');
  fs.copyFileSync(tools, path.join(maker, 'tools', 'make_service_worker.js'));
  const web = path.join(__dirname, '../../web');
  const code = fs.readFileSync(path.join(web, 'service_worker.js'), 'utf8');
  fs.writeFileSync(path.join(maker, 'web', 'service_worker.js'), change(code));
  fs.copyFileSync(path.join(web, 'cache_names.json'), path.join(maker, 'web', 'cache_names.json'));
  execFileSync(process.execPath, [
    path.join(maker, 'tools', 'make_service_worker.js'),
    path.join(folder, WORKER),
    version,
    ...filesOf(folder)
      .filter((file) => file !== WORKER)
      .map((file) => path.join(folder, file)),
  ]);
}

// Every file of `folder` given the time `seconds`.
const setTimes = (folder, seconds) => {
  for (const file of filesOf(folder)) fs.utimesSync(path.join(folder, file), seconds, seconds);
};

function unpackReleases(siteZip, scratch) {
  execFileSync(process.env.ACPOWER_UNZIP || 'unzip', [
    '-q',
    siteZip,
    '-d',
    path.join(scratch, 'a'),
  ]);
  const a = path.join(scratch, 'a', 'acpower');

  const b = path.join(scratch, 'b');
  fs.cpSync(a, b, { recursive: true });
  const page = path.join(b, 'index.html');
  fs.writeFileSync(
    page,
    fs.readFileSync(page, 'utf8').replace(`<title>${TITLE}</title>`, `<title>${TITLE_B}</title>`),
  );
  const version = /acpower-(.+)-site\.zip$/.exec(siteZip)[1]; // the same: a later commit's
  makeWorker(b, version, scratch);
  const later = fs.statSync(path.join(a, WORKER)).mtime.getTime() / 1000 + DAY;
  setTimes(b, later);

  const halfCopied = path.join(scratch, 'half');
  fs.cpSync(a, halfCopied, { recursive: true, preserveTimestamps: true });
  fs.copyFileSync(path.join(b, WORKER), path.join(halfCopied, WORKER));

  const c = path.join(scratch, 'c');
  fs.cpSync(b, c, { recursive: true });
  const pageC = path.join(c, 'index.html');
  fs.writeFileSync(pageC, fs.readFileSync(pageC, 'utf8').replace(TITLE_B, TITLE_C));
  makeWorker(c, version, scratch);
  setTimes(c, later);
  for (const file of filesOf(c)) {
    if (fs.statSync(path.join(c, file)).size !== fs.statSync(path.join(b, file)).size) {
      throw new Error(`the third release's ${file} is not the size of the second's`);
    }
  }

  const workerOnly = path.join(scratch, 'worker-only');
  fs.cpSync(c, workerOnly, { recursive: true, preserveTimestamps: true });
  makeWorker(workerOnly, version, scratch, (code) => `${code}// A change to the worker alone.\n`);
  return { a, retire: path.join(scratch, 'a', 'acpower-retire'), b, halfCopied, c, workerOnly };
}

// The releases the site keeps: its caches that hold files. WebKit makes an empty cache of a name
// a worker asks to match in, and a replaced worker answering a page's last requests can so leave
// an empty one of its release's name beside the new release's, which keeps nothing; the next
// release to take over deletes it.
const keptReleases = (page, url = '') =>
  page.evaluate(async (prefix) => {
    const kept = [];
    for (const name of await caches.keys()) {
      if (!name.startsWith(prefix)) continue;
      if ((await (await caches.open(name)).keys()).length > 0) kept.push(name);
    }
    return kept;
  }, `${NAMES.release} ${url}`);

const keptFiles = (page, cacheName) =>
  page.evaluate(async (name) => {
    const cache = await caches.open(name);
    const files = {};
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      const file = decodeURIComponent(new URL(request.url).pathname).split('/').pop();
      files[file] = Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
    }
    return files;
  }, cacheName);

const digests = (folder) =>
  Object.fromEntries(
    filesOf(folder)
      .filter((file) => file !== WORKER)
      .map((file) => [file, sha256(path.join(folder, file))]),
  );

// How often a test reads the site's caches while it waits: every tenth of a second. Read every
// 25 ms, they kept Chromium from ever installing the next release.
const READ_CACHES_MS = 100;

// Waits until the site (at `url` alone, if given) keeps one release, `folder`'s, whole, and its
// worker is the active one.
async function keptWhole(page, folder, url = '') {
  const wanted = digests(folder);
  let kept = [];
  let workers = [];
  await waitUntil(
    async () => {
      kept = await keptReleases(page, url);
      workers = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const state = (worker) => (worker ? worker.state : 'none');
        return registration
          ? ['installing', 'waiting', 'active'].map((which) => state(registration[which]))
          : [];
      });
      return (
        kept.length === 1 &&
        workers[2] === 'activated' &&
        isDeepStrictEqual(await keptFiles(page, kept[0]), wanted)
      );
    },
    () =>
      `the site to keep ${folder} whole: it keeps ${kept}; its workers installing, waiting, ` +
      `active: ${workers}`,
    READ_CACHES_MS,
  );
  return kept[0];
}

module.exports = {
  TITLE,
  TITLE_B,
  TITLE_C,
  WORKER,
  filesOf,
  unpackReleases,
  keptReleases,
  keptFiles,
  digests,
  keptWhole,
  READ_CACHES_MS,
};
