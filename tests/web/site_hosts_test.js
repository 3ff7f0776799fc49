// The site on a real web server of Debian's (web_servers.js), in Chromium, in each of the ways
// a host is set up: as it comes, index.html redirected to its folder's address (301, 308), and
// validators made from a file's time and size, or from its time alone. For each, the site is
// published under a path with a blank and Cyrillic letters in it, every file keeping its time
// as unzip, cp -p and rsync -t keep it, and:
//   - the first visit keeps it whole;
//   - opened again with the server stopped and the browser offline, at the folder's address
//     and at index.html, it gives the first prompt, and the typical session its screen exactly;
//   - a second release of the same version (a later commit's build) copied over it reaches
//     the next visit, and so does a third whose files have the second's times and sizes, and
//     then the first again (a rollback: files older than those they replace);
//   - with the site's cache deleted, one visit online makes it whole again;
//   - the files that retire it, published in its place, make the next visit forget it.
//   node site_hosts_test.js SERVER SITE_ZIP NODE_MODULES TRANSCRIPTS
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const openBrowser = require('./browsers');
const { LIMIT, assertQuiet, waitForLine, typeTypicalSession } = require('./page_session');
const {
  TITLE,
  TITLE_B,
  TITLE_C,
  WORKER,
  filesOf,
  unpackReleases,
  keptWhole,
} = require('./site_releases');
const { setupsOf, startServer, freePort } = require('./web_servers');

const [server, siteZip, nodeModules, transcripts] = process.argv.slice(2);
const SITE_PATH = '/мои расчёты/acpower/';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), `acpower-${server}-`));
// Servers that give up root's rights (Apache) must still read what they serve.
fs.chmodSync(scratch, 0o755);
const releases = unpackReleases(siteZip, scratch);

let browser;
before(async () => {
  browser = await openBrowser('chromium', nodeModules);
});
after(async () => {
  if (browser) await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Publishes a release's files in `site`, keeping their times, as unzip or rsync -t does, and
// lets a second pass before the next visit: lighttpd keeps what it read of a file's size for a
// second while its time is unchanged, and in that second answers with the earlier file's length
// (the browser then takes the worker's script as broken, and finds the release a visit later).
async function publish(release, site) {
  fs.cpSync(release, site, { recursive: true, preserveTimestamps: true });
  await new Promise((resume) => setTimeout(resume, 1500));
}

for (const setup of setupsOf(server)) {
  test(
    `${server}, ${setup}: kept, run offline, replaced, rolled back, made whole again, retired`,
    LIMIT,
    async () => {
      const root = path.join(scratch, setup, 'www');
      const site = path.join(root, SITE_PATH);
      fs.mkdirSync(site, { recursive: true, mode: 0o755 });
      await publish(releases.a, site);
      const port = await freePort();
      const host = await startServer(server, {
        folder: root,
        port,
        scratch: path.join(scratch, setup, 'server'),
        setup,
      });
      const siteUrl = new URL(SITE_PATH, `http://127.0.0.1:${port}`).href;
      const page = await browser.newPage(siteUrl, 1280, 800);
      try {
        await waitForLine(page);
        await keptWhole(page, releases.a);

        await host.stop();
        await page.puppeteer.setOfflineMode(true);
        for (const address of [`${siteUrl}index.html`, siteUrl]) {
          await page.goto(address);
          await waitForLine(page);
        }
        await typeTypicalSession(page, transcripts);
        assert.strictEqual(await page.evaluate(() => document.title), TITLE);
        await page.puppeteer.setOfflineMode(false);
        await host.start();

        for (const [release, title] of [
          [releases.b, TITLE_B],
          [releases.c, TITLE_C],
          [releases.a, TITLE],
        ]) {
          await publish(release, site);
          await page.goto(siteUrl);
          await keptWhole(page, release);
          await page.goto(siteUrl);
          assert.strictEqual(await page.evaluate(() => document.title), title);
        }

        await page.evaluate(async () => {
          for (const name of await caches.keys()) await caches.delete(name);
        });
        await page.goto(siteUrl);
        await waitForLine(page);
        await keptWhole(page, releases.a);
        await assertQuiet(page);

        for (const file of filesOf(site)) {
          if (file !== 'index.html' && file !== WORKER) fs.rmSync(path.join(site, file));
        }
        await publish(releases.retire, site);
        await page.goto(siteUrl);
        await page.waitFor(
          async () =>
            (await caches.keys()).length === 0 &&
            (await navigator.serviceWorker.getRegistration()) === undefined,
        );
        // The retiring worker may still be opening the page again itself: the title is waited
        // for across that navigation.
        await page.goto(siteUrl);
        await page.waitFor(() => document.title.endsWith('калькулятор переехал'));
      } finally {
        await page.close();
        await host.stop();
      }
    },
  );
}
