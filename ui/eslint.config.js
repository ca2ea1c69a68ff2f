import js from '@eslint/js';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  ...tseslint.configs.recommendedTypeChecked,
  {
    languageOptions: {
      globals: { ...globals.browser, ...globals.node },
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      // The host answers a refused call with a plain text that the UI shows as
      // it stands, so the shell client rejects with that string on purpose.
      '@typescript-eslint/prefer-promise-reject-errors': 'off',
    },
  },
  // No module may reach itself through its imports, type-only imports
  // included: a circle makes load order decide which binding is still
  // undefined, and a circle of types alone becomes one the day either side
  // imports a value.
  {
    files: ['**/*.ts', '**/*.tsx'],
    plugins: { 'import-x': importX },
    settings: {
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js'] })],
      // the modules the cycle walk parses to follow their imports onward
      'import-x/extensions': ['.ts', '.tsx', '.js'],
    },
    rules: {
      // No package imports our code back, so the walk need not enter them;
      // it would parse each one and take four times as long.
      'import-x/no-cycle': ['error', { includeTypes: true, ignoreExternal: true }],
    },
  },
  // The layers, from the ground up: core < library < present < programs < live
  // < app, with sync beside them over core and library. A folder imports only
  // the folders below it; the library's previews may use the audience's stage
  // renderers. Tests, testing/ helpers, benches and e2e fixtures may cross.
  {
    files: ['**/*.ts', '**/*.tsx'],
    ignores: ['**/*.test.ts', '**/*.test.tsx', '**/testing/**', '**/bench/**', 'e2e/**'],
    rules: {
      'import-x/no-restricted-paths': [
        'error',
        {
          basePath: import.meta.dirname,
          zones: [
            {
              target: './core',
              from: ['./app', './library', './present', './programs', './live', './sync'],
              message: 'core is the ground: it imports no feature folder.',
            },
            {
              target: ['./core', './library', './present', './programs', './live', './sync'],
              from: './app',
              message: 'app is the composition root: only the page entry points import it.',
            },
            {
              target: './library',
              from: ['./programs', './live', './sync'],
              message: 'library stands below programs, live and sync.',
            },
            {
              target: './library',
              from: './present',
              except: ['./stage', './renderers'],
              message: 'library may use only the stage renderers of present, for its previews.',
            },
            {
              target: './present',
              from: ['./programs', './live', './sync'],
              message: 'present (the audience pages) stands below the operator code.',
            },
            {
              target: './programs',
              from: ['./live', './sync'],
              message: 'programs stands below live.',
            },
            {
              target: './sync',
              from: ['./present', './programs', './live'],
              message: 'sync uses only core and library.',
            },
          ],
        },
      ],
    },
  },
  {
    files: ['eslint.config.js'],
    extends: [tseslint.configs.disableTypeChecked],
  },
);
