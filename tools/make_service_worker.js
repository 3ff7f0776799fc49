#!/usr/bin/env node
// Writes the site's service worker, WORKER, from service_worker.js: the worker of this release
// of the site, keeping the FILEs, which are the site's other files, beside WORKER. Each is named
// with its SHA-256 digest (the worker checks what it fetches against it), and the release with
// VERSION and a digest of them all and of the worker's own code, so a release that changes any
// file, or the worker alone, is a new worker keeping its files under a new name. With --retired,
// writes the retired site's worker, from retired_service_worker.js. Both get the names of what
// the site keeps from cache_names.json, in place of their `const NAMES = {};`.
//   make_service_worker.js WORKER VERSION FILE...
//   make_service_worker.js --retired WORKER
// The same files give the same bytes.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const web = path.join(__dirname, '..', 'web');
const fail = (message) => {
  process.stderr.write(`make_service_worker.js: ${message}\n`);
  process.exit(1);
};
const usage = () => {
  process.stderr.write(
    'usage: make_service_worker.js WORKER VERSION FILE...\n' +
      '       make_service_worker.js --retired WORKER\n',
  );
  process.exit(2);
};
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes);

// TEMPLATE's one `placeholder` replaced with `value`; a template holding it other than once
// stops the build.
function fillOnce(template, file, placeholder, value) {
  if (template.split(placeholder).length !== 2)
    fail(`${file} has not one ${placeholder} to fill in`);
  return template.replace(placeholder, () => value);
}

// The worker made from web/FILE, the names of what the site keeps filled in.
function workerWithNames(file) {
  const names = fs.readFileSync(path.join(web, 'cache_names.json'), 'utf8');
  const template = fs.readFileSync(path.join(web, file), 'utf8');
  return fillOnce(template, file, 'const NAMES = {};', `const NAMES = ${names.trim()};`);
}

const args = process.argv.slice(2);
if (args[0] === '--retired') {
  if (args.length !== 2) usage();
  fs.writeFileSync(args[1], workerWithNames('retired_service_worker.js'));
  process.exit(0);
}
const [worker, version, ...siteFiles] = args;
if (siteFiles.length === 0) usage();

const files = {};
for (const file of siteFiles.sort(byName)) {
  if (path.resolve(path.dirname(file)) !== path.resolve(path.dirname(worker))) {
    fail(`${file} is not beside ${worker}`);
  }
  files[path.basename(file)] = `sha256-${sha256(fs.readFileSync(file)).digest('base64')}`;
}
const code = workerWithNames('service_worker.js');
const digest = sha256(JSON.stringify(files)).update(code).digest('hex').slice(0, 16);
const site = { release: `${version}-${digest}`, files };
const placeholder = "const SITE = { release: 'unmade', files: {} };";
fs.writeFileSync(
  worker,
  fillOnce(
    code,
    'service_worker.js',
    placeholder,
    `const SITE = ${JSON.stringify(site, null, 2)};`,
  ),
);

// Names in the order of their bytes, whatever the locale.
function byName(a, b) {
  return Buffer.compare(Buffer.from(path.basename(a)), Buffer.from(path.basename(b)));
}
