// The site's page asking its worker to look for a new release, under node, with a registration
// of the test's own: the worker that keeps the site, never one about to be replaced.
//   node offline_test.js
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert');

let askForUpdate;
before(async () => {
  globalThis.navigator ??= {}; // no service workers here: the page's keeping does not start
  ({ askForUpdate } = await import('../../web/offline.js'));
});

const CHECK = { acpower: 'check-for-update' };

// A service worker in `state`, keeping what it is sent; become(state) moves it on, as the
// browser does.
class Worker extends EventTarget {
  constructor(state) {
    super();
    this.state = state;
    this.sent = [];
  }
  postMessage(message) {
    this.sent.push(message);
  }
  become(state) {
    this.state = state;
    this.dispatchEvent(new Event('statechange'));
  }
}

test('with no release coming, the worker that keeps the site is asked at once', () => {
  const active = new Worker('activated');
  askForUpdate({ active, installing: null, waiting: null });
  assert.deepStrictEqual(active.sent, [CHECK]);
});

test('a first visit asks no worker: the one installing is the release', () => {
  const installing = new Worker('installing');
  askForUpdate({ active: null, installing, waiting: null });
  installing.become('installed');
  installing.become('activated');
  assert.deepStrictEqual(installing.sent, []);
});

test('a release coming, installing or waiting, is asked once it has taken over, and the worker it replaces never', () => {
  for (const from of ['installing', 'installed']) {
    const earlier = new Worker('activated');
    const coming = new Worker(from);
    const registration = {
      active: earlier,
      installing: from === 'installing' ? coming : null,
      waiting: from === 'installed' ? coming : null,
    };
    askForUpdate(registration);
    if (from === 'installing') {
      [registration.installing, registration.waiting] = [null, coming];
      coming.become('installed');
    }
    [registration.waiting, registration.active] = [null, coming];
    coming.become('activating');
    assert.deepStrictEqual([earlier.sent, coming.sent], [[], []], from);
    coming.become('activated');
    coming.become('activated');
    assert.deepStrictEqual([earlier.sent, coming.sent], [[], [CHECK]], from);
  }
});

test('a release coming that is not taken: the worker that keeps the site is asked then', () => {
  const earlier = new Worker('activated');
  const coming = new Worker('installing');
  const registration = { active: earlier, installing: coming, waiting: null };
  askForUpdate(registration);
  assert.deepStrictEqual(earlier.sent, []);
  registration.installing = null;
  coming.become('redundant');
  assert.deepStrictEqual([earlier.sent, coming.sent], [[CHECK], []]);
});
