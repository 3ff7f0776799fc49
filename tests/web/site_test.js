// The site, as a user publishes it: the download unpacked and served by a static web host at a
// deep address, opened in a browser engine, which must keep it and run it without a network;
// then a second release published at the same address, first half copied, then whole. In
// Chromium, which tells the most, also: the site is installable, its manifest and icons as
// written, the one-file page served beside it registers no worker, and, from the browser's
// network log of every request and who made it, the site asked its host for its own files
// alone, and nothing of anyone else.
//   node site_test.js ENGINE SITE_ZIP NODE_MODULES TRANSCRIPTS ONE_FILE_PAGE
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');
const openBrowser = require('./browsers');
const NAMES = require('../../web/cache_names.json');
const { waitUntil } = openBrowser;
const {
  WORDS,
  LIMIT,
  assertQuiet,
  recordPolicyBreaches,
  policyBreaches,
  recorded,
  waitForLine,
  typeTypicalSession,
} = require('./page_session');
const {
  TITLE,
  TITLE_B,
  TITLE_C,
  WORKER,
  filesOf,
  unpackReleases,
  keptReleases,
  keptFiles,
  keptWhole,
  READ_CACHES_MS,
  digests,
} = require('./site_releases');

// The line a page shows when its site is not kept, for `reason`.
const notKeptFor = (reason) => WORDS.notKept + WORDS.notKeptBecause[reason];

const [engine, siteZip, nodeModules, transcripts, oneFilePage] = process.argv.slice(2);
const chromium = engine === 'chromium';
// Where the site is published: a folder deep in the host, its name not plain ASCII. The host's
// address (http://localhost, which browsers treat as secure) gets its port once it listens.
const SITE_PATH = '/мои расчёты/acpower/';
const ONE_FILE_PATH = '/download/acpower-web.html';
let ORIGIN;
let SITE_URL;
let ALTERED_URL;
let MISSING_URL;
let CRAMPED_URL;
let LEFT_OUT_URL;
let FLAKY_URL;
let ONE_FILE_URL;
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'acpower-site-'));
const {
  a: releaseA,
  retire: retireFolder,
  b: releaseB,
  halfCopied,
  c: releaseC,
  workerOnly,
} = unpackReleases(siteZip, scratch);

// The web host. It serves `site` at SITE_PATH and the one-file page at ONE_FILE_PATH, with the
// caching headers of a common static host (an ETag, which a request naming it is answered 304),
// or, `byTime`, with those of a host that tells files apart by their time alone (python's
// http.server, Apache with FileETag None: Last-Modified, answered 304 to a request whose
// If-Modified-Since is not older); when not `online` it answers nothing, as a network that is
// cut; the path `failOnce` names is answered 503 once. At ALTERED_PATH it serves `alteredSite`
// as a host that alters pages does, with a banner of its own in the page (while `altering`),
// naming each file by the file published; at MISSING_PATH the first release but one of its
// files; at CRAMPED_PATH the first release, for a browser with little room; at LEFT_OUT_PATH
// `leftOutSite`, one of its files left out unless it is the first release; at FLAKY_PATH
// `flakySite`, with the file `flaky.file`, while set, answered as a host or a network failing
// for a moment does: `flaky.fault` 503, or 'drop', the connection closed with no answer
// (`flakyAsked` counts how often).
// `downloads` counts the answers given whole to the site's worker, by path, and `served` all
// answers given whole.
const ALTERED_PATH = '/изменяющий хостинг/acpower/';
const MISSING_PATH = '/без значка/acpower/';
const MISSING_FILE = 'icon-512.png';
const CRAMPED_PATH = '/мало места/acpower/';
const LEFT_OUT_PATH = '/выложен не весь/acpower/';
const FLAKY_PATH = '/сеть пропадает/acpower/';
const BANNER = '<div>Сайт размещён на бесплатном хостинге</div>';
const host = {
  site: releaseA,
  alteredSite: releaseA,
  leftOutSite: releaseA,
  flakySite: releaseA,
  flaky: null,
  flakyAsked: 0,
  online: true,
  byTime: false,
  failOnce: null,
  altering: true,
};
const downloads = new Map();
const served = new Map();
const server = http.createServer((request, response) => {
  if (!host.online) return request.socket.destroy();
  const where = decodeURIComponent(new URL(request.url, ORIGIN).pathname);
  const file = fileFor(where);
  if (request.method !== 'GET' || !file) {
    response.writeHead(404).end();
    return;
  }
  if (host.flaky && where === FLAKY_PATH + host.flaky.file) {
    ++host.flakyAsked;
    if (host.flaky.fault === 'drop') return request.socket.destroy();
    response.writeHead(host.flaky.fault).end();
    return;
  }
  if (host.failOnce === where) {
    host.failOnce = null;
    response.writeHead(503).end();
    return;
  }
  const published = fs.readFileSync(file);
  let bytes = published;
  if (where.startsWith(ALTERED_PATH) && host.altering && file.endsWith('.html')) {
    bytes = Buffer.from(bytes.toString().replace('<body>', `<body>${BANNER}`));
  }
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'max-age=3600',
  };
  if (host.byTime) {
    const modified = Math.floor(fs.statSync(file).mtimeMs / 1000);
    headers['Last-Modified'] = new Date(modified * 1000).toUTCString();
    const since = Date.parse(request.headers['if-modified-since'] || '') / 1000;
    if (modified <= since) {
      response.writeHead(304, headers).end();
      return;
    }
  } else {
    // Named by the file published: a host that alters pages as it serves them names them so.
    const digest = crypto.createHash('sha256').update(published).digest('hex');
    headers.ETag = `"${digest.slice(0, 20)}"`;
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, headers).end();
      return;
    }
  }
  served.set(where, (served.get(where) || 0) + 1);
  // What the site's worker fetches for itself (not what it passes on for the page).
  if ((request.headers.referer || '').endsWith(`/${WORKER}`)) {
    downloads.set(where, (downloads.get(where) || 0) + 1);
  }
  response.writeHead(200, headers);
  response.end(bytes);
});

function fileFor(where) {
  if (where === ONE_FILE_PATH) return oneFilePage;
  const [prefix, folder] = [
    [ALTERED_PATH, host.alteredSite],
    [MISSING_PATH, releaseA],
    [CRAMPED_PATH, releaseA],
    [LEFT_OUT_PATH, host.leftOutSite],
    [FLAKY_PATH, host.flakySite],
  ].find(([other]) => where.startsWith(other)) || [SITE_PATH, host.site];
  if (!where.startsWith(prefix)) return null;
  const name = where.slice(prefix.length) || 'index.html';
  if (prefix === MISSING_PATH && name === MISSING_FILE) return null;
  if (prefix === LEFT_OUT_PATH && folder !== releaseA && name === MISSING_FILE) return null;
  return filesOf(folder).includes(name) ? path.join(folder, name) : null;
}

const netLog = path.join(scratch, 'netlog.json');
let browser;
let page; // the site's page, open through all the tests
before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  ORIGIN = `http://localhost:${server.address().port}`;
  SITE_URL = new URL(SITE_PATH, ORIGIN).href;
  ALTERED_URL = new URL(ALTERED_PATH, ORIGIN).href;
  MISSING_URL = new URL(MISSING_PATH, ORIGIN).href;
  CRAMPED_URL = new URL(CRAMPED_PATH, ORIGIN).href;
  LEFT_OUT_URL = new URL(LEFT_OUT_PATH, ORIGIN).href;
  FLAKY_URL = new URL(FLAKY_PATH, ORIGIN).href;
  ONE_FILE_URL = new URL(ONE_FILE_PATH, ORIGIN).href;
  browser = await openBrowser(engine, nodeModules, chromium ? { netLog } : {});
});
after(async () => {
  if (browser) await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// The host stops answering; Chromium also takes the page offline, as a phone without a signal.
async function cutNetwork(cut) {
  host.online = !cut;
  if (chromium) await page.puppeteer.setOfflineMode(cut);
}

// With the network cut, opens the site again and types the typical session, which must give its
// screen exactly, in the release whose page has `title`, then does `offline()`, if given; then
// the network is back.
async function runOffline(title, offline = async () => {}) {
  await cutNetwork(true);
  await page.goto(SITE_URL);
  await waitForLine(page);
  await typeTypicalSession(page, transcripts);
  assert.strictEqual(await page.evaluate(() => document.title), title);
  await offline();
  await cutNetwork(false);
}

// The site's folder is published whole: the page that takes the calculator off its address is
// kept beside it, never at an address of the live site.
test('the download unpacks as the site, acpower/, and acpower-retire/ beside it', () => {
  assert.deepStrictEqual(fs.readdirSync(path.join(scratch, 'a')).sort(), [
    'acpower',
    'acpower-retire',
  ]);
  assert.deepStrictEqual(fs.readdirSync(retireFolder).sort(), ['index.html', WORKER]);
  assert.deepStrictEqual(fs.readdirSync(releaseA).sort(), [
    'apple-touch-icon.png',
    'icon-192.png',
    'icon-512.png',
    'icon-maskable-512.png',
    'index.html',
    'manifest.webmanifest',
    WORKER,
  ]);
});

test('opened once, the site keeps itself', LIMIT, async () => {
  // Its policy's breaches are recorded where they are checked, in Chromium.
  page = await browser.newPage(SITE_URL, 1280, 800, chromium ? recordPolicyBreaches : undefined);
  await waitForLine(page);
  await page.waitFor(() => navigator.serviceWorker.controller !== null);
  assert.deepStrictEqual(await keptFiles(page, (await keptReleases(page))[0]), digests(releaseA));
  await assertQuiet(page);
});

if (chromium) {
  test('Chromium finds the site installable, its manifest and icons as written', async () => {
    const cdp = await page.puppeteer.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.strictEqual(manifest.url, `${SITE_URL}manifest.webmanifest`);
    assert.deepStrictEqual(manifest.errors, []);
    assert.strictEqual(manifest.parsed.scope, SITE_URL);
    const read = JSON.parse(manifest.data);
    const { name, short_name: shortName, lang, display } = read;
    assert.deepStrictEqual(
      { name, shortName, lang, display, start: new URL(read.start_url, manifest.url).href },
      {
        name: TITLE,
        shortName: 'Кондиционер',
        lang: 'ru',
        display: 'standalone',
        start: SITE_URL + 'index.html',
      },
    );

    // What iOS, which may not read the manifest, takes from the page instead.
    assert.deepStrictEqual(
      await page.evaluate(() => {
        const meta = (name) => document.querySelector(`meta[name=${name}]`).content;
        return { shortName: meta('apple-mobile-web-app-title'), colour: meta('theme-color') };
      }),
      { shortName: read.short_name, colour: read.theme_color },
    );

    // Each icon as the browser draws it: its size, and whether its corner is see-through (an
    // icon shown as it is, its tile's corners rounded) or filled (one that a launcher, or iOS,
    // cuts into its own shape).
    const appleIcon = await page.evaluate(
      () => document.querySelector('link[rel=apple-touch-icon]').href,
    );
    const drawn = await page.evaluate(
      async (urls) => {
        const drawings = [];
        for (const url of urls) {
          const image = new Image();
          image.src = url;
          await image.decode();
          const canvas = document.createElement('canvas');
          canvas.width = image.naturalWidth;
          canvas.height = image.naturalHeight;
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const corner = context.getImageData(0, 0, 1, 1).data[3] === 255 ? 'filled' : 'clear';
          drawings.push(`${image.naturalWidth}x${image.naturalHeight}, corner ${corner}`);
        }
        return drawings;
      },
      [...read.icons.map((icon) => new URL(icon.src, manifest.url).href), appleIcon],
    );
    assert.deepStrictEqual(
      [...read.icons.map((icon) => `${icon.purpose} ${icon.sizes}`), 'apple-touch-icon'].map(
        (icon, at) => `${icon}: drawn ${drawn[at]}`,
      ),
      [
        'any 192x192: drawn 192x192, corner clear',
        'any 512x512: drawn 512x512, corner clear',
        'maskable 512x512: drawn 512x512, corner filled',
        'apple-touch-icon: drawn 180x180, corner filled',
      ],
    );
    assert.deepStrictEqual(await policyBreaches(page), []);
  });
}

test(
  'with the network cut, the site opens again and runs the typical session; the unit to buy, ' +
    'the rooms and the link work there too',
  LIMIT,
  async () => {
    await runOffline(TITLE, async () => {
      const shown = () =>
        page.evaluate(() => ({
          dialogue: [...document.querySelectorAll('#log .run')].pop().textContent,
          card: document.getElementById('unit').textContent,
          rooms: document.querySelector('#rooms section').textContent,
        }));
      const first = await shown();
      assert.match(first.card, /5,73\u00a0кВт.*«18».*«24»/);
      assert.match(first.rooms, /5731,16\u00a0Вт/);
      const { answers, link } = await page.evaluate(() => window.acpowerPage.kept());
      assert.strictEqual(answers.text, recorded(transcripts, 'typical', 'in'));
      // The link, opened offline, feeds a new page its answers: the same run, listed once
      // (a link's run is offered to the list, not added).
      await page.goto('about:blank');
      await page.goto(link);
      await page.waitFor(() => window.acpowerPage.runsStarted === 1 && window.acpowerPage.finished);
      assert.deepStrictEqual(await shown(), first);
    });
  },
);

// The check the browser makes when the site is opened, made here at once: how the new worker
// it finds ends, 'redundant' or 'activated'.
const updateOnce = () =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return new Promise((resolve) => {
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'redundant' || worker.state === 'activated') resolve(worker.state);
        });
      });
      registration.update().catch(() => {});
    });
  });

test('a second release copied halfway is not taken: the first stays whole', LIMIT, async () => {
  const [first] = await keptReleases(page);
  host.site = halfCopied;
  // The check the browser makes when the site is opened, made here at once: the new worker
  // finds a file that is not the one it names, and is dropped.
  const state = await updateOnce();
  assert.strictEqual(state, 'redundant');
  assert.deepStrictEqual(await keptReleases(page), [first]);
  assert.deepStrictEqual(await keptFiles(page, first), digests(releaseA));
  await runOffline(TITLE);
});

test('the second release, whole, replaces the first on the next visit', LIMIT, async () => {
  const [first] = await keptReleases(page);
  host.site = releaseB;
  await page.goto(SITE_URL);
  await page.waitFor(
    async (earlier, prefix) => {
      const kept = (await caches.keys()).filter((name) => name.startsWith(prefix));
      const active = (await navigator.serviceWorker.getRegistration()).active;
      return kept.length === 1 && kept[0] !== earlier && active.state === 'activated';
    },
    first,
    `${NAMES.release} `,
  );
  const [second] = await keptReleases(page);
  assert.deepStrictEqual(await keptFiles(page, second), digests(releaseB));
  await runOffline(TITLE_B);
  await assertQuiet(page);
});

// A visit once the host names files by their time alone, until the browser's cache holds the
// release's worker as this host names it.
async function visitByTime() {
  host.byTime = true;
  const worker = SITE_PATH + WORKER;
  const before = served.get(worker) || 0;
  await page.goto(SITE_URL);
  await page.waitFor(() => navigator.serviceWorker.controller !== null);
  await waitUntil(() => (served.get(worker) || 0) > before, 'the worker to be asked for');
}

test(
  'a third release with the times and sizes of the second replaces it on the next visit, on a ' +
    'host that tells files apart by their time alone',
  LIMIT,
  async () => {
    await visitByTime();
    host.site = releaseC;
    await page.goto(SITE_URL);
    await keptWhole(page, releaseC);
    await runOffline(TITLE_C);
  },
);

test(
  'a worker changed alone, a file failing once while it is fetched, leaves the copy kept whole',
  LIMIT,
  async () => {
    host.byTime = false;
    const [third] = await keptReleases(page);
    host.site = workerOnly;
    host.failOnce = `${SITE_PATH}manifest.webmanifest`;
    const state = await updateOnce();
    assert.strictEqual(state, 'redundant');
    assert.strictEqual(host.failOnce, null, 'the file that fails was not asked for');
    assert.deepStrictEqual(await keptReleases(page), [third]);
    assert.deepStrictEqual(await keptFiles(page, third), digests(releaseC));
    await runOffline(TITLE_C);
    // At the next visit the changed worker takes over, keeping the same files.
    await page.goto(SITE_URL);
    await keptWhole(page, workerOnly);
  },
);

test(
  'on a host that puts a banner into the page, the site works online, says it cannot be ' +
    'kept, and is not downloaded again at the next visit',
  LIMIT,
  async () => {
    const altered = await browser.newPage(ALTERED_URL, 1280, 800);
    const told = () => notKeptLine(altered, ALTERED_URL);
    const notKept = {
      line: notKeptFor('altered'),
      kept: [],
    };
    assert.deepStrictEqual(await told(), notKept);
    const before = new Map(downloads);
    await altered.goto(ALTERED_URL);
    assert.deepStrictEqual(await told(), notKept);
    // The release's files were checked again with the host, which answered that they had not
    // changed: none came whole to the worker a second time. (The visit's own page, at the
    // folder's address, is what the worker passes on from the host, keeping nothing; and the
    // worker's own script it takes anew at every visit, to find a new release.)
    const again = [...downloads]
      .filter(
        ([where, count]) => where.startsWith(ALTERED_PATH) && count > (before.get(where) || 0),
      )
      .map(([where]) => where.slice(ALTERED_PATH.length))
      .filter((file) => file !== '' && file !== WORKER);
    assert.deepStrictEqual(again, []);
    await altered.close();
  },
);

// The times the site's worker at `url` remembered under `header` (what it refused, when a release
// first failed to take over), moved a day and an hour back. Returns how many there were.
const rememberedADayAgo = (opened, url, header) =>
  opened.evaluate(
    async (prefix, named) => {
      const dayAgo = new Date(Date.now() - 25 * 60 * 60 * 1000).toUTCString();
      let moved = 0;
      for (const name of await caches.keys()) {
        if (!name.startsWith(prefix)) continue;
        const cache = await caches.open(name);
        for (const request of await cache.keys()) {
          const headers = new Headers((await cache.match(request)).headers);
          if (!headers.has(named)) continue;
          headers.set(named, dayAgo);
          await cache.put(request, new Response(null, { headers }));
          ++moved;
        }
      }
      return moved;
    },
    `${NAMES.arrived} ${url} `,
    header,
  );

test(
  'a host that stops altering the page: a day after the refusal, the site is kept',
  LIMIT,
  async () => {
    host.altering = false;
    const altered = await browser.newPage(ALTERED_URL, 1280, 800);
    await waitForLine(altered);
    // The host names the page as it did while it altered it. Its refusals, remembered a day ago:
    await rememberedADayAgo(altered, ALTERED_URL, NAMES.refused);
    await altered.goto(ALTERED_URL);
    await waitForLine(altered);
    await keptWhole(altered, releaseA, ALTERED_URL);
    await altered.close();
  },
);

// A returning visitor's copy kept on the device is what the three tests run by onDisk are about.
// A browser that keeps the site's caches in memory alone loses there what the worker of a failed
// install had put in them once that worker is stopped: the cache stays, empty, and what had
// arrived of the release, with the time it first failed, is gone by the next visit (nothing of
// the site deletes a file from a cache it keeps). Chromium and Firefox, from puppeteer, keep
// them in a profile folder on disk. WebKit's WebDriver session keeps them on disk where it
// writes a CacheStorage folder into its data or cache folder; Debian 12's does not: its
// MiniBrowser, started by WebKitWebDriver (--automation), writes none once the site is kept,
// where a person's MiniBrowser does, and Epiphany's WebDriver mode (--automation-mode) writes
// none either (with a profile folder given, it never opened a session). So each test is run
// where the session keeps the site on disk, and skipped, saying why, where it does not.
let keptOnDisk;
const onDisk = (body) => async (context) => {
  keptOnDisk ??= engine !== 'webkit' || browser.storedOnDisk('CacheStorage');
  if (!keptOnDisk) {
    context.skip(
      'this WebKit session keeps the site in memory alone: it wrote no CacheStorage to disk ' +
        'once the site was kept',
    );
    return;
  }
  await body();
};

// A returning visit to the site at `url`, which keeps a release of `earlierFolder`, after the
// host has published a new one that can never be kept, which the page is to say with `line`.
// At first the new release may still be being copied to the host and is not taken; a day after
// it was first tried, it takes over keeping nothing, and the host's page shows, said not kept.
async function neverKeptADayLater(url, earlierFolder, line) {
  const opened = await browser.newPage(url, 1280, 800);
  await waitForLine(opened);
  await opened.waitFor(
    async (prefix, failingSince) => {
      for (const name of await caches.keys()) {
        if (!name.startsWith(prefix)) continue;
        if (await caches.match(failingSince, { cacheName: name })) return true;
      }
      return false;
    },
    `${NAMES.arrived} ${url} `,
    `${url}?${NAMES.failingSince}`,
  );
  assert.strictEqual(await opened.evaluate(() => document.title), TITLE);
  assert.strictEqual(await opened.evaluate(() => document.getElementById('not-kept')), null);
  const [earlier] = await keptReleases(opened, url);
  assert.deepStrictEqual(await keptFiles(opened, earlier), digests(earlierFolder));

  assert.strictEqual(await rememberedADayAgo(opened, url, NAMES.since), 1);
  await opened.goto(url);
  assert.strictEqual((await notKeptLine(opened, url)).line, line);
  await waitUntil(
    async () => (await keptReleases(opened, url)).length === 0,
    'the earlier release to go',
    READ_CACHES_MS,
  );
  // Opened again from the home screen (the manifest's start), the host's page shows. (The
  // folder's address itself the browser's own cache may still answer, for as long as the host
  // lets it: from the visit, an hour ago in this test's time, that first kept the site.)
  await opened.goto(`${url}index.html`);
  assert.strictEqual((await notKeptLine(opened, url)).line, line);
  assert.strictEqual(await opened.evaluate(() => document.title), TITLE_B);
  assert.deepStrictEqual(await keptReleases(opened, url), []);
  // Without a network, the release kept before answers: its files were kept apart. (An address
  // the browser's own cache has not seen, which only the worker can answer.)
  await offlineTitle(opened, url, TITLE);
  await opened.close();
}

// Opens the site's page at `url` with the host unreachable, at an address the browser's own
// cache has not seen, and waits for the page of the release whose title is `title`; then the
// host is back.
async function offlineTitle(opened, url, title) {
  host.online = false;
  try {
    await opened.goto(`${url}?offline=${Date.now()}`);
    await opened.waitFor((wanted) => document.title === wanted, title);
  } finally {
    host.online = true;
  }
}

test(
  'a new release the host alters, where an earlier one is kept: a day after it was first ' +
    'found, shown online and said not to be kept',
  LIMIT,
  onDisk(async () => {
    host.alteredSite = releaseB;
    host.altering = true;
    await neverKeptADayLater(ALTERED_URL, releaseA, notKeptFor('altered'));
  }),
);

test(
  'a new release with a file left out, where an earlier one is kept: a day after it was first ' +
    'found, shown online and said not to be kept',
  LIMIT,
  onDisk(async () => {
    const first = await browser.newPage(LEFT_OUT_URL, 1280, 800);
    await waitForLine(first);
    // Kept, and its worker the one that looks for the next release at the next visit.
    await first.waitFor(() => navigator.serviceWorker.controller !== null);
    await first.close();
    host.leftOutSite = releaseB;
    await neverKeptADayLater(LEFT_OUT_URL, releaseA, notKeptFor('missing'));
  }),
);

// A visit to the site at FLAKY_URL, until its worker has tried the new release, been answered
// with the flaky file's fault, and given the release up: no worker is installing or waiting.
async function triedNewRelease(opened) {
  const asked = host.flakyAsked;
  await opened.goto(FLAKY_URL);
  await waitUntil(() => host.flakyAsked > asked, 'the host to be asked for the file');
  await opened.waitFor(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration && !registration.installing && !registration.waiting;
  });
}

test(
  'a first visit while the host errs or the network drops says which, and the next keeps the site',
  LIMIT,
  async () => {
    const opened = await browser.newPage('about:blank', 1280, 800);
    for (const [fault, reason] of [
      [503, 'unavailable'],
      ['drop', 'network'],
    ]) {
      host.flaky = { file: MISSING_FILE, fault };
      await opened.goto(FLAKY_URL);
      assert.deepStrictEqual(await notKeptLine(opened, FLAKY_URL), {
        line: notKeptFor(reason),
        kept: [],
      });
    }
    host.flaky = null;
    await opened.goto(FLAKY_URL);
    await keptWhole(opened, releaseA, FLAKY_URL);
    await opened.close();
  },
);

test(
  'a new release fetched while the host errs or the network drops, where an earlier one is ' +
    'kept: nothing counts towards the day, and the earlier release stays until the new one is kept',
  LIMIT,
  onDisk(async () => {
    const opened = await browser.newPage(FLAKY_URL, 1280, 800);
    await waitForLine(opened);
    const [earlier] = await keptReleases(opened, FLAKY_URL);
    host.flakySite = releaseB;
    for (const fault of [503, 'drop', 503]) {
      host.flaky = { file: MISSING_FILE, fault };
      await triedNewRelease(opened);
      // Had it counted, a day later the next failure would have had the new release take over
      // keeping nothing.
      assert.strictEqual(await rememberedADayAgo(opened, FLAKY_URL, NAMES.since), 0, `${fault}`);
      assert.deepStrictEqual(await keptReleases(opened, FLAKY_URL), [earlier], `${fault}`);
      assert.strictEqual(await opened.evaluate(() => document.getElementById('not-kept')), null);
    }
    assert.deepStrictEqual(await keptFiles(opened, earlier), digests(releaseA));
    await offlineTitle(opened, FLAKY_URL, TITLE);
    host.flaky = null;
    await opened.goto(FLAKY_URL);
    await keptWhole(opened, releaseB, FLAKY_URL);
    await opened.close();
  }),
);

test(
  "a site its maintainer retires is forgotten at the next visit online, and the host's new " +
    'content shown',
  LIMIT,
  async () => {
    // Published as a maintainer copies files, keeping their times (cp -p), onto a host that
    // tells files apart by their time alone: the retiring worker is older than the one it
    // replaces.
    await visitByTime();
    const retired = path.join(scratch, 'retired');
    fs.cpSync(workerOnly, retired, { recursive: true, preserveTimestamps: true });
    for (const file of ['index.html', WORKER]) {
      fs.cpSync(path.join(retireFolder, file), path.join(retired, file), {
        preserveTimestamps: true,
      });
    }
    host.site = retired;
    // The visit finds the retiring worker, which forgets the site (and, where the browser lets
    // it, opens the page again from the host).
    await page.goto(SITE_URL);
    await page.waitFor(async (prefix) => {
      const kept = (await caches.keys()).filter((name) => name.startsWith(prefix));
      return kept.length === 0 && (await navigator.serviceWorker.getRegistration()) === undefined;
    }, `${NAMES.release} ${SITE_URL} `);
    // The retiring worker may still be opening the page again itself, after it has unregistered:
    // the page's title is waited for across that navigation, not read in the middle of it.
    await page.goto(SITE_URL);
    await page.waitFor(() => document.title.endsWith('калькулятор переехал'));
  },
);

// The line a page shows when its site cannot be kept on the device, and what it keeps then.
async function notKeptLine(opened, url) {
  await waitForLine(opened);
  await opened.waitFor(() => document.getElementById('not-kept') !== null);
  return opened.evaluate(async (prefix) => {
    const kept = (await caches.keys()).filter((name) => name.startsWith(prefix));
    return { line: document.getElementById('not-kept').textContent, kept };
  }, `${NAMES.release} ${url} `);
}

test(
  'a release with a file missing on the host works online and says why it is not kept',
  LIMIT,
  async () => {
    const missing = await browser.newPage(MISSING_URL, 1280, 800);
    assert.deepStrictEqual(await notKeptLine(missing, MISSING_URL), {
      line: notKeptFor('missing'),
      kept: [],
    });
    await missing.close();
  },
);

// What the page itself does, and what the browser logs: Chromium's alone.
if (chromium) {
  test(
    'with too little room in the browser, the site works online and says why it is not kept',
    LIMIT,
    async () => {
      // 300 kB for the whole host, which the sites kept already fill.
      const cramped = await browser.newPage(CRAMPED_URL, 1280, 800, async (opening) => {
        const cdp = await opening.createCDPSession();
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: ORIGIN, quotaSize: 300 * 1024 });
      });
      assert.deepStrictEqual(await notKeptLine(cramped, CRAMPED_URL), {
        line: notKeptFor('storage'),
        kept: [],
      });
      await cramped.close();
    },
  );

  test('the one-file download, served by a host too, registers no worker', LIMIT, async () => {
    // Every worker the page registers is recorded, until its handlers of the load event have run.
    const download = await browser.newPage(ONE_FILE_URL, 1280, 800, (opening) =>
      opening.evaluateOnNewDocument(() => {
        window.registered = [];
        const container = navigator.serviceWorker;
        const register = container.register.bind(container);
        container.register = (script, ...options) => {
          window.registered.push(String(script));
          return register(script, ...options);
        };
        window.addEventListener('load', () => setTimeout(() => (window.loaded = true)));
      }),
    );
    await waitForLine(download);
    await download.waitFor(() => window.loaded);
    assert.deepStrictEqual(await download.evaluate(() => window.registered), []);
    assert.strictEqual(
      await download.evaluate(() => document.querySelector('link[rel=manifest]')),
      null,
    );
    await download.close();
  });

  test('the site asked its host for its own files alone, and nothing else', async () => {
    await browser.close(); // which completes its network log
    browser = null;
    const log = JSON.parse(fs.readFileSync(netLog, 'utf8'));
    const START = log.constants.logEventTypes.URL_REQUEST_START_JOB;
    const requests = log.events
      .filter((event) => event.type === START && event.params && event.params.url)
      .map(({ params }) => ({ ...params, url: new URL(params.url) }));
    const own = new Set([
      SITE_URL,
      ALTERED_URL,
      MISSING_URL,
      CRAMPED_URL,
      LEFT_OUT_URL,
      FLAKY_URL,
      ONE_FILE_URL,
      ...filesOf(releaseA).flatMap((file) =>
        [SITE_URL, ALTERED_URL, MISSING_URL, CRAMPED_URL, LEFT_OUT_URL, FLAKY_URL].map(
          (url) => url + file,
        ),
      ),
    ]);
    // Everything asked of the host: the site's files, each with GET. The tests' own visits are
    // among them, those made without a network at addresses of their own (offlineTitle).
    const ofHost = requests.filter(({ url }) => url.origin === ORIGIN);
    const visited = (url) => url.href.replace(/\?offline=\d+$/, '');
    assert.deepStrictEqual(
      ofHost
        .filter(({ url, method }) => !own.has(visited(url)) || method !== 'GET')
        .map(({ url, method }) => `${method} ${url.href}`),
      [],
    );
    assert.ok(
      ofHost.some(({ url }) => url.href === SITE_URL + WORKER),
      'the worker was asked for',
    );
    // What a page or a worker asked for: of the host alone. The rest of the log is the
    // browser's own, made by no page (its updates, its account): "not an origin".
    assert.deepStrictEqual(
      requests
        .filter(({ initiator, url }) => initiator !== 'not an origin' && url.origin !== ORIGIN)
        .map(({ initiator, url }) => `${initiator} asked for ${url.href}`),
      [],
    );
  });
}
