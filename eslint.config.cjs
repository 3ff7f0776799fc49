// ESLint's checks of the project's JavaScript: its recommended rules, and the globals of the
// place each file runs, chosen by its folder:
//   web/          the page's ES modules, in a browser (the line discipline and the runs are also
//                 loaded by node, for their tests), and the site's service workers, scripts
//                 each in its own worker;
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
    // The page's ES modules, which esbuild bundles into the page's script.
    files: ['web/**/*.js'],
    languageOptions: {
      // Import attributes: the page's words come from a JSON module.
      ecmaVersion: 2025,
      sourceType: 'module',
      // What the page holds besides its modules (xterm.js, the program's module), each module
      // that uses it declares (/* global */).
      globals: globals.browser,
    },
  },
  {
    // The site's service workers run on their own, with a worker's globals alone.
    files: ['web/service_worker.js', 'web/retired_service_worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
];
