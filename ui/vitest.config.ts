import { defineConfig } from 'vitest/config';

// Unit tests: node by default; a test file that needs a DOM says so with a
// "@vitest-environment jsdom" comment at its top.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['e2e/**', 'node_modules/**', 'dist/**'],
    // jsdom suites render whole panels; on a loaded machine one test can take
    // several seconds, which is no fault of the code under test.
    testTimeout: 20_000,
    setupFiles: ['./vitest.setup.ts'],
  },
});
