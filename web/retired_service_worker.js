// The worker a site's maintainer publishes, with retired_page.html, in place of the site's own
// service-worker.js and index.html (the site's retire/ folder) to take the calculator off an
// address. A browser that kept the site finds it on its next visit online: it takes over at
// once, deletes every release the site kept at this address (never another copy's on the same
// host), has the browser's own cache take the host's page anew, unregisters, and opens the
// visitor's pages of the site again, now from the host, which serves whatever is published
// there now.
'use strict';

// The names of what the site kept on the device (cache_names.json).
const NAMES = {};

const scope = new URL(self.registration.scope);
// The caches of the site's releases, of what had arrived of them, and of a release kept apart
// while a later one kept nothing.
const prefixes = [NAMES.release, NAMES.arrived, NAMES.earlier].map(
  (name) => `${name} ${scope.href} `,
);

const forgetSite = async () => {
  const names = await caches.keys();
  const ours = (name) => prefixes.some((prefix) => name.startsWith(prefix));
  await Promise.all(names.filter(ours).map((name) => caches.delete(name)));
  // The browser may hold the calculator's page in its cache for a while yet: taken anew.
  await Promise.all(
    ['', 'index.html'].map((file) =>
      fetch(new URL(file, scope), { cache: 'reload' }).catch(() => {}),
    ),
  );
  await self.registration.unregister();
  const pages = await self.clients.matchAll({ type: 'window' });
  await Promise.all(pages.map((page) => page.navigate(page.url)));
};

self.addEventListener('install', (event) => {
  event.waitUntil(self.skipWaiting());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim().then(forgetSite));
});
