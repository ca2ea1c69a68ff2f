// Builds the shipped UI plus extra fixture pages into one folder the host can
// serve (QUARN_UI_DIR), for browser tests of components that no finished
// screen shows yet. The fixture pages import the real modules; only their
// wiring is the test's own.
import { cpSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { startHost, type HostOptions, type RunningHost } from './harness';

const uiRoot = resolve(import.meta.dirname, '..');

/**
 * Pages are paths below ui/ (e.g. "e2e/fixtures/x.html"); they are served at the same path.
 * QUARN_E2E_SHIPPED_UI names another build of the UI to start from (default ui/dist).
 */
export async function buildFixtureUi(pages: readonly string[]): Promise<string> {
  const shipped = process.env.QUARN_E2E_SHIPPED_UI ?? join(uiRoot, 'dist');
  if (!existsSync(join(shipped, 'index.html')))
    throw new Error('Build the UI first (npm run build).');
  const dir = mkdtempSync(join(tmpdir(), 'quarn-e2e-ui-'));
  cpSync(shipped, dir, { recursive: true });
  await build({
    configFile: false,
    root: uiRoot,
    base: '/',
    logLevel: 'warn',
    plugins: [react(), tailwindcss()],
    build: {
      outDir: dir,
      emptyOutDir: false,
      assetsInlineLimit: 0,
      chunkSizeWarningLimit: 8192,
      rollupOptions: { input: pages.map((page) => join(uiRoot, page)) },
    },
  });
  return dir;
}

export interface FixtureHost {
  host: RunningHost;
  /** Stops the host and removes the built fixture folder. */
  stop(): Promise<void>;
}

/** Builds the fixture pages and starts the host serving them (QUARN_UI_DIR). */
export async function startFixtureHost(
  pages: readonly string[],
  options: HostOptions = {},
): Promise<FixtureHost> {
  const uiDir = await buildFixtureUi(pages);
  const removeUi = () => rmSync(uiDir, { recursive: true, force: true });
  let host: RunningHost;
  try {
    host = await startHost({ ...options, env: { ...options.env, QUARN_UI_DIR: uiDir } });
  } catch (error) {
    removeUi();
    throw error;
  }
  return {
    host,
    stop: async () => {
      try {
        await host.stop();
      } finally {
        removeUi();
      }
    },
  };
}
