// ESLint's checks of the project's JavaScript (the web page, its tests and its benchmark): its
// recommended rules, and the globals each kind of file runs with. The page's files run in a
// browser (the line discipline also under node, for its tests), the site's service worker in
// its own worker; everything else under node, with functions that it hands to a browser to run
// in a page, hence the browser's globals too.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
    rules: {
      strict: ['error', 'global'],
      'no-implicit-globals': 'error',
      'prefer-const': 'error',
      'no-var': 'error',
      eqeqeq: 'error',
    },
  },
  {
    files: [
      'web/terminal_page.js',
      'web/line_discipline.js',
      'web/dialogue_log.js',
      'web/offline.js',
    ],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        // What the page's other scripts define before this one: xterm.js, its fit addon, the
        // line discipline, the dialogue's log, the program's module and its bytes.
        Terminal: 'readonly',
        FitAddon: 'readonly',
        LineDiscipline: 'readonly',
        DialogueLog: 'readonly',
        createAcpower: 'readonly',
        ACPOWER_WASM: 'readonly',
        module: 'readonly',
      },
    },
    rules: { strict: ['error', 'function'] },
  },
  {
    // The site's service workers run on their own, with a worker's globals alone.
    files: ['web/service_worker.js', 'web/retired_service_worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
];
