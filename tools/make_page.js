#!/usr/bin/env node
// Makes the calculator's web page: one self-contained file holding, in one inline script, the
// program's module (its WebAssembly as base64) and then the page's script, the ES modules of
// web/ bundled by esbuild from page.js (site_page.js for the site); and the xterm.js terminal
// and its fit addon in a second one, kept as text until the page shows the terminal: a phone,
// which shows the dialogue as text, never spends the time to compile it. That text comes after
// the page's script, which starts the program meanwhile, and in parts of TERMINAL_PART
// characters, so that the browser reading the page can stop between two parts to do other
// work, rather than block for the whole of it. The page's Content Security Policy names the
// hash of each script, so that nothing else may run and nothing may be fetched. In its head,
// the copyrights and licence of all it holds. That is acpower.html, the page opened from disk.
// With --site it is the site's index.html, which also registers the site's service worker and
// names the site's manifest and icons, and whose policy lets the page have just those of its
// own address. With --depfile, it also writes DEPFILE, which names every file the page was
// made from (the page's modules as esbuild found them, following their imports), for the build
// to make the page again when one of them changes.
//   make_page.js [--site] [--depfile DEPFILE] OUTPUT MODULE.js MODULE.wasm NODE_MODULES VERSION
// The same inputs give the same bytes, wherever the source tree is.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const USAGE =
  'usage: make_page.js [--site] [--depfile DEPFILE] OUTPUT MODULE.js MODULE.wasm NODE_MODULES ' +
  'VERSION\n';
const options = process.argv.slice(2);
const site = options[0] === '--site';
if (site) options.shift();
const depfile = options[0] === '--depfile' ? options.splice(0, 2)[1] : null;
const [output, moduleJs, moduleWasm, nodeModules, version] = options;
if (options.length !== 5 || !/^[\w.~+-]+$/.test(version)) {
  process.stderr.write(USAGE);
  process.exit(2);
}
const web = path.join(__dirname, '..', 'web');
// Every file read, for the depfile.
const madeFrom = new Set([__filename]);
const readBytes = (file) => {
  madeFrom.add(path.resolve(file));
  return fs.readFileSync(file);
};
const read = (file) => readBytes(file).toString('utf8');

// A script of several files. Source-map comments would name files the page does not have.
function scriptOf(pieces) {
  const script = pieces
    .map((piece) => piece.replace(/\n\/\/# sourceMappingURL=\S+\s*$/, '\n'))
    .join('\n;\n');
  if (/<\/script|<!--/i.test(script)) {
    process.stderr.write("make_page.js: a script holds text that would end the page's <script>\n");
    process.exit(1);
  }
  return script;
}

// The page's script: the program's module, its bytes, and then the page's modules bundled,
// which run once the module's factory and bytes, which they use, are defined. Paths are taken
// from web/, so the bundle names no folder of this machine.
function pageScript() {
  const bundle = require(path.join(path.resolve(nodeModules), 'esbuild')).buildSync({
    entryPoints: [site ? 'site_page.js' : 'page.js'],
    absWorkingDir: web,
    bundle: true,
    format: 'iife',
    charset: 'utf8',
    write: false,
    metafile: true,
    logLevel: 'error',
  });
  for (const input of Object.keys(bundle.metafile.inputs)) madeFrom.add(path.resolve(web, input));
  return scriptOf([
    read(moduleJs),
    `var ACPOWER_WASM = "${readBytes(moduleWasm).toString('base64')}";`,
    bundle.outputFiles[0].text,
  ]);
}

// xterm.js and its fit addon, as one script.
const terminalScriptOf = () =>
  scriptOf([
    read(path.join(nodeModules, '@xterm/xterm/lib/xterm.js')),
    read(path.join(nodeModules, '@xterm/addon-fit/lib/addon-fit.js')),
  ]);

// The terminal's script as plain-text parts of TERMINAL_PART characters, which the page runs
// when it shows the terminal.
const TERMINAL_PART = 32 * 1024;
function inParts(terminalScript) {
  let parts = '';
  for (let at = 0; at < terminalScript.length; at += TERMINAL_PART) {
    const part = terminalScript.slice(at, at + TERMINAL_PART);
    parts += `<script type="text/plain" class="terminal-script">${part}</script>\n`;
  }
  return parts;
}

// What the page holds of others' work, and under which licences: the copyright lines of each
// licence file, then the MIT licence's text once (acpower's, the same as xterm.js's).
const copyrights = (file) =>
  read(file)
    .split('\n')
    .filter((line) => line.startsWith('Copyright'))
    .join('\n    ');
function notice() {
  const licence = read(path.join(__dirname, '..', 'LICENSE'));
  const text = `acpower, the calculator of an air conditioner's power, in a web page. Besides acpower it
holds xterm.js and its fit addon, and the runtime and libraries of emscripten, which the
program is compiled with.
  acpower:
    ${copyrights(path.join(__dirname, '..', 'LICENSE'))}
  xterm.js:
    ${copyrights(path.join(nodeModules, '@xterm/xterm/LICENSE'))}
  xterm.js's fit addon:
    ${copyrights(path.join(nodeModules, '@xterm/addon-fit/LICENSE'))}
  emscripten's runtime (the module's script) and C library:
    Copyright (c) 2010-2022 The Emscripten Authors (the MIT licence, or the University of
    Illinois/NCSA licence); musl libc, Copyright (c) 2005-2020 Rich Felker, et al. (MIT);
    dlmalloc, in the public domain. LLVM's libc++ and compiler-rt are under the Apache
    License 2.0 with LLVM Exceptions, which asks no notice of compiled code.
Each MIT-licensed part is under these terms:

${licence.slice(licence.indexOf('Permission')).trim()}`;
  if (/<!--|-->|--!>/.test(text)) {
    process.stderr.write("make_page.js: a licence text would end the page's notice\n");
    process.exit(1);
  }
  return text;
}

const hash = (text) =>
  `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
// The page's Content Security Policy, for its two scripts.
const policy = (script, terminalScript) =>
  [
    "default-src 'none'",
    `script-src ${hash(script)} ${hash(terminalScript)} 'wasm-unsafe-eval'`,
    "style-src 'unsafe-inline'", // xterm.js styles its elements as it draws
    // The files a run is saved to are blob: links the page clicks: a download, which no fetch
    // directive governs, so the policy needs nothing for them (the tests check it stays quiet).
    "connect-src 'none'",
    site ? "img-src 'self'" : "img-src 'none'",
    ...(site ? ["manifest-src 'self'", "worker-src 'self'"] : []),
    "font-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');

// Text as it stands in a double-quoted attribute.
const attribute = (text) =>
  text.replace(
    /[&"<>]/g,
    (mark) => ({ '&': '&amp;', '"': '&quot;', '<': '&lt;', '>': '&gt;' })[mark],
  );
// What the site's page adds to its head: the colour of the browser's bar, the manifest that
// makes the site an app, the tab's icon, and the icon and name that iOS puts on its home
// screen (older versions read them from the page alone), the colour and name the manifest's.
function siteHead() {
  const manifest = JSON.parse(read(path.join(web, 'manifest.webmanifest')));
  return `<meta name="theme-color" content="${attribute(manifest.theme_color)}">
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">
<link rel="apple-touch-icon" href="apple-touch-icon.png">
<meta name="apple-mobile-web-app-title" content="${attribute(manifest.short_name)}">
`;
}

// The page's template with each of its placeholders, @NAME@, replaced by its value. Each value
// replaces exactly one placeholder, and every placeholder is replaced, or no page is made. A
// placeholder that stands alone on its line takes the line with it.
function filled(template, values) {
  const names = (template.match(/@[A-Z_]+@/g) || []).map((named) => named.slice(1, -1));
  for (const name of new Set([...names, ...Object.keys(values)])) {
    const times = names.filter((named) => named === name).length;
    if (times !== 1 || !(name in values)) {
      process.stderr.write(
        `make_page.js: page.html names @${name}@ ${times} times, and the page ` +
          `${name in values ? 'has' : 'has no'} value for it; each value is put in once\n`,
      );
      process.exit(1);
    }
  }
  return template.replace(/^@([A-Z_]+)@\n|@([A-Z_]+)@/gm, (_, line, inline) =>
    line ? values[line] : values[inline],
  );
}

const script = pageScript();
const terminalScript = terminalScriptOf();
const page = filled(read(path.join(web, 'page.html')), {
  NOTICE: `${notice()}\n`,
  POLICY: policy(script, terminalScript),
  VERSION: version,
  SITE_HEAD: site ? siteHead() : '',
  XTERM_CSS: `${read(path.join(nodeModules, '@xterm/xterm/css/xterm.css')).trim()}\n`,
  TERMINAL_SCRIPT: inParts(terminalScript),
  SCRIPT: script,
});
fs.writeFileSync(output, page);
if (depfile) {
  // Make's rule syntax, as ninja reads it: a blank, '#' or '$' in a path is escaped.
  const escaped = (file) => file.replace(/[ #]/g, '\\$&').replace(/\$/g, '$$$$');
  const inputs = [...madeFrom].sort().map(escaped);
  fs.writeFileSync(depfile, `${escaped(path.resolve(output))}: ${inputs.join(' \\\n  ')}\n`);
}
