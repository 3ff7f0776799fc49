// Debian's Chromium, headless, started by puppeteer-core from NODE_MODULES, as the page's
// tests and its benchmark use it: as root (no sandbox), and with none of the browser's own
// connections, which a closed network refuses many at a time. ACPOWER_CHROMIUM names another
// Chromium.
'use strict';

const path = require('node:path');

module.exports = function launchChromium(nodeModules) {
  const puppeteer = require(path.join(path.resolve(nodeModules), 'puppeteer-core'));
  return puppeteer.launch({
    executablePath: process.env.ACPOWER_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
};
