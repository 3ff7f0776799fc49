// The build's templates, filled: make_page.js puts each value into page.html once, and stops
// on a template that names a placeholder twice, not at all, or one it has no value for;
// make_service_worker.js stops on a worker whose template holds its SITE other than once. Each
// is run from a copy of the source in a scratch folder, its template changed there.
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

test("a worker's template holding its SITE other than once stops the build", () => {
  const SITE = "const SITE = { release: 'unmade', files: {} };";
  for (const [what, change] of [
    ['twice', (text) => text.replace(SITE, `${SITE}\n${SITE}`)],
    ['not at all', (text) => text.replace(SITE, '')],
  ]) {
    const copy = sourceWith('service_worker.js', change);
    const site = path.join(copy, 'site');
    fs.mkdirSync(site);
    fs.writeFileSync(path.join(site, 'index.html'), 'a page');
    const worker = path.join(site, 'service-worker.js');
    const made = run(
      copy,
      'make_service_worker.js',
      worker,
      version,
      path.join(site, 'index.html'),
    );
    assert.strictEqual(made.status, 1, what);
    assert.match(made.stderr, /has not one SITE/, what);
    assert.ok(!fs.existsSync(worker), `${what}: a worker was made`);
  }
});
