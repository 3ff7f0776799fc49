// The site's page keeps itself for use without a network: it registers the site's service
// worker (service-worker.js, beside the page), which keeps every file of the site and serves
// them from then on. Where a browser has no service workers, or will not register one (a page
// served over plain http from another machine), the page works as before, while online. When
// the worker cannot keep the release and no earlier one is kept here (or one is, but the new
// release has not been keepable for a day), the page says so, and why, in a line of its own:
// the host hands out files other than the release's (a host that puts a banner or a script of
// its own into pages), it does not hand out all of them (a file missing, or the release still
// being copied), it failed to for the moment (503), the device's network dropped while they were
// fetched, or the browser has no room for them.
import WORDS from './words.json' with { type: 'json' };

function keepOffline() {
  if (!('serviceWorker' in navigator)) return;
  const REASONS = WORDS.notKeptBecause;

  navigator.serviceWorker.addEventListener('message', (event) => {
    if (!event.data || event.data.acpower !== 'not-kept') return;
    const reason = Object.hasOwn(REASONS, event.data.reason)
      ? REASONS[event.data.reason]
      : REASONS.missing;
    let line = document.getElementById('not-kept');
    if (!line) {
      line = document.createElement('p');
      line.id = 'not-kept';
      line.setAttribute('role', 'status');
      document.querySelector('header').after(line);
    }
    line.textContent = WORDS.notKept + reason;
  });
  navigator.serviceWorker.startMessages();
  // Each time the page is opened it has the site's worker look for a new release (or the worker
  // that retires the site), so that it is found on the first visit after it is published: not
  // every browser checks at a visit by itself (WebKit does not), nor leaves its cache out of it.
  // The worker first takes its script anew, whole, into the browser's cache (which the page's
  // policy does not let the page do), and only then has the browser check: a host that tells
  // files apart by their time (and size) answers "not modified" when a new script carries the old
  // one's (a rollback, or acpower-retire/, published with its files' times kept), and the browser
  // would compare the old script with itself. The page does not check too: a check asked for
  // while another runs is that same check, which may have begun before the script was taken anew.
  window.addEventListener('load', () => {
    navigator.serviceWorker
      .register('service-worker.js', { updateViaCache: 'none' })
      .then(askForUpdate)
      .catch(() => {});
  });
}

// Asks the worker that keeps the site to look for a new release, once no release found earlier
// (by the browser, at this visit) is still being installed or waiting to take over; then the
// worker asked is the one that has taken over, or, if that release was not taken, the one
// before. A worker about to be replaced is never asked: Chromium stops it before the new one
// takes over, and a message that started it again was seen, in the site's tests (which drive
// Chromium through its DevTools protocol), to leave the new one waiting for it half a minute
// before it took over.
export function askForUpdate(registration) {
  if (!registration.active) return; // a first visit: the worker installing is the release
  const coming = registration.installing || registration.waiting;
  if (!coming) {
    registration.active.postMessage({ acpower: 'check-for-update' });
    return;
  }
  coming.addEventListener('statechange', function settled() {
    if (coming.state !== 'activated' && coming.state !== 'redundant') return;
    coming.removeEventListener('statechange', settled);
    askForUpdate(registration);
  });
}

keepOffline();
