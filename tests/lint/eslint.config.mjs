// SPDX-License-Identifier: GPL-2.0-or-later
// ESLint over the project's JavaScript (scripts/lint runs it from the top of the tree):
// its recommended rules, which catch mistakes, and no rules of style. Each kind of file is
// told where it runs, so that a name it uses and nobody defines is found.
import js from '@eslint/js';
import globals from 'globals';

// What the loader defines for the page: the module and its memory, the functions and
// runtime methods frontends/web/CMakeLists.txt exports to it, and the file reader put
// before page.js.
const loaderNames = Object.fromEntries(
  [
    'Module', 'HEAPU8', 'FS', 'ccall', 'UTF8ToString', 'stringToUTF8',
    '_quorbelPlay', '_quorbelKeyText', '_quorbelCodeText', '_quorbelKeyTextBytes',
    '_quorbelKeyDown', '_quorbelAbandonShow', '_quorbelSetSquarePixels', '_quorbelKeyWaits',
    '_quorbelStandardOutput', 'readInPieces',
  ].map((name) => [name, 'readonly']),
);

export default [
  js.configs.recommended,
  {
    // The page's code, appended to the loader emscripten generates (frontends/web/
    // CMakeLists.txt, --post-js): a plain script in the browser, sharing the loader's scope.
    files: ['frontends/web/page.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...loaderNames },
    },
    rules: {
      // QuorbelPage is the page's one global, which the browser tests read; the page is
      // written in ES5, where a catch names its error whether it uses it or not.
      'no-unused-vars': ['error', { varsIgnorePattern: '^QuorbelPage$', caughtErrors: 'none' }],
    },
  },
  {
    // The file reader before page.js, in the same scope: its one function is page.js's.
    files: ['frontends/web/read_in_pieces.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
    rules: { 'no-unused-vars': ['error', { varsIgnorePattern: '^readInPieces$' }] },
  },
  {
    // The page's server, the browser tests and the benchmarks: modules run by Node.js.
    files: ['**/*.mjs'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.node },
    },
  },
];
