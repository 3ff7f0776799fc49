// The build's templates, filled: make_page.js puts each value into page.html once, and stops
// on a template that names a placeholder twice, not at all, or one it has no value for;
// make_service_worker.js stops on a worker whose template holds its SITE, or the names of what
// the site keeps, other than once. Each is run from a copy of the source in a scratch folder,
// its template changed there.
//   node templates_test.js SOURCE_DIR PAGE MODULE.js MODULE.wasm NODE_MODULES VERSION
'use strict';

const { test, after } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [source, builtPage, moduleJs, moduleWasm, nodeModules, version] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'acpower-templates-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// A copy of what the build's node programs read, with `change` made to web/FILE.
function sourceWith(file, change) {
  const copy = fs.mkdtempSync(path.join(scratch, 'source-'));
  for (const folder of ['tools', 'web']) {
    fs.cpSync(path.join(source, folder), path.join(copy, folder), { recursive: true });
  }
  fs.copyFileSync(path.join(source, 'LICENSE'), path.join(copy, 'LICENSE'));
  const changed = path.join(copy, 'web', file);
  fs.writeFileSync(changed, change(fs.readFileSync(changed, 'utf8')));
  return copy;
}

const run = (copy, tool, ...args) =>
  spawnSync(process.execPath, [path.join(copy, 'tools', tool), ...args], { encoding: 'utf8' });

const makePage = (copy, output) =>
  run(copy, 'make_page.js', output, moduleJs, moduleWasm, nodeModules, version);

test('the template as it is gives the page the build made', () => {
  const copy = sourceWith('page.html', (text) => text);
  const output = path.join(copy, 'page.html.out');
  const made = makePage(copy, output);
  assert.strictEqual(made.status, 0, made.stderr);
  assert.ok(fs.readFileSync(output).equals(fs.readFileSync(builtPage)));
});

test('a template whose placeholders are not each filled once stops the build', () => {
  const cases = [
    ['named twice', (text) => text.replace('@VERSION@', '@VERSION@ @VERSION@'), 'VERSION', 2],
    ['not named', (text) => text.replace('@POLICY@', ''), 'POLICY', 0],
    [
      'named, with no value',
      (text) => text.replace('@VERSION@', '@VERSION@ @AUTHOR@'),
      'AUTHOR',
      1,
    ],
  ];
  for (const [what, change, name, times] of cases) {
    const copy = sourceWith('page.html', change);
    const output = path.join(copy, 'page.html.out');
    const made = makePage(copy, output);
    assert.strictEqual(made.status, 1, what);
    assert.match(made.stderr, new RegExp(`@${name}@ ${times} times`), what);
    assert.ok(!fs.existsSync(output), `${what}: a page was made`);
  }
});

test("a worker's template holding a placeholder other than once stops the build", () => {
  const SITE = "const SITE = { release: 'unmade', files: {} };";
  const NAMES = 'const NAMES = {};';
  const workers = [
    ['service_worker.js', SITE, (worker, site) => [worker, version, site]],
    ['service_worker.js', NAMES, (worker, site) => [worker, version, site]],
    ['retired_service_worker.js', NAMES, (worker) => ['--retired', worker]],
  ];
  for (const [template, placeholder, args] of workers) {
    for (const [times, change] of [
      ['twice', (text) => text.replace(placeholder, `${placeholder}\n${placeholder}`)],
      ['not at all', (text) => text.replace(placeholder, '')],
    ]) {
      const what = `${template}, ${placeholder} ${times}`;
      const copy = sourceWith(template, change);
      const site = path.join(copy, 'site');
      fs.mkdirSync(site);
      fs.writeFileSync(path.join(site, 'index.html'), 'a page');
      const worker = path.join(site, 'service-worker.js');
      const made = run(
        copy,
        'make_service_worker.js',
        ...args(worker, path.join(site, 'index.html')),
      );
      assert.strictEqual(made.status, 1, what);
      assert.ok(made.stderr.includes(`has not one ${placeholder}`), `${what}: ${made.stderr}`);
      assert.ok(!fs.existsSync(worker), `${what}: a worker was made`);
    }
  }
});
