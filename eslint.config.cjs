// ESLint's checks of the project's JavaScript: its recommended rules, and the globals of the
// place each file runs, chosen by its folder:
//   web/          the page's scripts, in a browser (the line discipline is also loaded by node,
//                 for its tests), and the site's service workers, each in its own worker;
//   tools/        node programs of the build;
//   tests/web/, bench/   node programs that drive browsers: the functions they hand to a page
//                 run there, hence the browser's globals beside node's.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2022, sourceType: 'commonjs', globals: globals.node },
    rules: {
      strict: ['error', 'global'],
      'no-implicit-globals': 'error',
      'prefer-const': 'error',
      'no-var': 'error',
      eqeqeq: 'error',
    },
  },
  {
    files: ['tests/web/**/*.js', 'bench/**/*.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ['web/**/*.js'],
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
    languageOptions: { globals: globals.serviceworker },
    rules: { strict: ['error', 'global'] },
  },
];
