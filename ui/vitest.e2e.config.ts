import { defineConfig } from 'vitest/config';

// Browser tests against the real host binary: one at a time, since each run
// owns a host process, its Chromium and fixed loopback ports.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.test.ts'],
    pool: 'forks',
    fileParallelism: false,
    maxWorkers: 1,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
