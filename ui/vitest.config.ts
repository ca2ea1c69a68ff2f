import { defineConfig } from 'vitest/config';

// Unit tests: node by default; a test file that needs a DOM says so with a
// "@vitest-environment jsdom" comment at its top.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['e2e/**', 'node_modules/**', 'dist/**'],
  },
});
