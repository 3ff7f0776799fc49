#!/usr/bin/env node
// Writes the site's service worker, WORKER, from service_worker.js: the worker of this release
// of the site, keeping the FILEs, which are the site's other files, beside WORKER. Each is named
// with its SHA-256 digest (the worker checks what it fetches against it), and the release with
// VERSION and a digest of them all and of the worker's own code, so a release that changes any
// file, or the worker alone, is a new worker keeping its files under a new name.
//   make_service_worker.js WORKER VERSION FILE...
// The same files give the same bytes.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [worker, version, ...siteFiles] = process.argv.slice(2);
if (siteFiles.length === 0) {
  process.stderr.write('usage: make_service_worker.js WORKER VERSION FILE...\n');
  process.exit(2);
}
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes);

const files = {};
for (const file of siteFiles.sort(byName)) {
  if (path.resolve(path.dirname(file)) !== path.resolve(path.dirname(worker))) {
    process.stderr.write(`make_service_worker.js: ${file} is not beside ${worker}\n`);
    process.exit(1);
  }
  files[path.basename(file)] = `sha256-${sha256(fs.readFileSync(file)).digest('base64')}`;
}
const template = fs.readFileSync(path.join(__dirname, '..', 'web', 'service_worker.js'), 'utf8');
const placeholder = "const SITE = { release: 'unmade', files: {} };";
if (template.split(placeholder).length !== 2) {
  process.stderr.write('make_service_worker.js: service_worker.js has not one SITE to fill in\n');
  process.exit(1);
}
const digest = sha256(JSON.stringify(files)).update(template).digest('hex').slice(0, 16);
const site = { release: `${version}-${digest}`, files };
fs.writeFileSync(
  worker,
  template.replace(placeholder, () => `const SITE = ${JSON.stringify(site, null, 2)};`),
);

// Names in the order of their bytes, whatever the locale.
function byName(a, b) {
  return Buffer.compare(Buffer.from(path.basename(a)), Buffer.from(path.basename(b)));
}
