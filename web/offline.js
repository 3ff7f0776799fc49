// The site's page keeps itself for use without a network: it registers the site's service
// worker (service-worker.js, beside the page), which keeps every file of the site and serves
// them from then on. Where a browser has no service workers, or will not register one (a page
// served over plain http from another machine), the page works as before, while online.
(function () {
  'use strict';

  if (!('serviceWorker' in navigator)) return;
  // Each time the page is opened the browser asks the host for the worker's script, past its
  // own cache, so a new release is found on the first visit after it is published.
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  });
})();
