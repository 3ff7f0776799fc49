// The releases of the site the site's tests publish, and what they read of the browser's copy:
//   unpackReleases(SITE_ZIP, SCRATCH) gives { a, b, halfCopied }, folders holding the download
//     unpacked as its user does (a), a second release of the same version made from it as a
//     later commit's build would be (b: its page's title changed, its worker made anew for the
//     files it now has, every file carrying a time a day later), and the second copied to a
//     host halfway (its worker, the first's other files);
//   keptReleases(page), keptFiles(page, CACHE) and digests(FOLDER) give the names of the caches
//     the site keeps, each file of one with its SHA-256, and the same of a release's folder.
'use strict';

const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { isDeepStrictEqual } = require('node:util');
const { TIME_SCALE } = require('./browsers');

const TITLE = 'Расчёт мощности кондиционера';
const TITLE_B = `${TITLE} (второй выпуск)`;
const WORKER = 'service-worker.js';
const DAY = 24 * 60 * 60;

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
const filesOf = (folder) =>
  fs
    .readdirSync(folder, { withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => entry.name)
    .sort();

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
  execFileSync(process.execPath, [
    path.join(__dirname, '../../tools/make_service_worker.js'),
    path.join(b, WORKER),
    /acpower-(.+)-site\.zip$/.exec(siteZip)[1], // the same version: a build of a later commit
    ...filesOf(b)
      .filter((file) => file !== WORKER)
      .map((file) => path.join(b, file)),
  ]);
  const later = fs.statSync(path.join(a, WORKER)).mtime.getTime() / 1000 + DAY;
  for (const file of filesOf(b)) fs.utimesSync(path.join(b, file), later, later);

  const halfCopied = path.join(scratch, 'half');
  fs.cpSync(a, halfCopied, { recursive: true, preserveTimestamps: true });
  fs.copyFileSync(path.join(b, WORKER), path.join(halfCopied, WORKER));
  return { a, b, halfCopied };
}

const keptReleases = (page) =>
  page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('acpower ')));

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

// Waits until the site keeps one release, `folder`'s, whole, and its worker is the active one.
async function keptWhole(page, folder) {
  const wanted = digests(folder);
  for (let tries = 0; ; ++tries) {
    const kept = await keptReleases(page);
    const active = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.active ? registration.active.state : null;
    });
    if (kept.length === 1 && active === 'activated') {
      if (isDeepStrictEqual(await keptFiles(page, kept[0]), wanted)) return kept[0];
    }
    if (tries > 600 * TIME_SCALE) throw new Error(`the site did not keep ${folder} whole: ${kept}`);
    await new Promise((resume) => setTimeout(resume, 100));
  }
}

module.exports = {
  TITLE,
  TITLE_B,
  WORKER,
  filesOf,
  unpackReleases,
  keptReleases,
  keptFiles,
  digests,
  keptWhole,
};
