import { defineConfig } from 'vitest/config';

// The time-boxed fuzz runs of bench/fuzz.sh; never part of the unit suite.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['fuzz/**/*.fuzz.ts'],
    testTimeout: 0,
  },
});
