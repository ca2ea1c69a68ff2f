import { copyFileSync, readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { defineConfig, type Plugin, type ResolvedConfig } from 'vite';

const root = import.meta.dirname;
const outDir = resolve(root, 'dist');

// The folder this build writes to: ui/dist unless --outDir names another.
function builtDir(config: ResolvedConfig): string {
  return resolve(config.root, config.build.outDir);
}

// The main window may also be opened as index-desktop.html; it must be the
// very same page, byte for byte.
function desktopIndexCopy(): Plugin {
  let dir = outDir;
  return {
    name: 'quarn-desktop-index-copy',
    apply: 'build',
    configResolved(config) {
      dir = builtDir(config);
    },
    closeBundle() {
      copyFileSync(resolve(dir, 'index.html'), resolve(dir, 'index-desktop.html'));
    },
  };
}

// The content security policy allows scripts from our own origin only: an
// inline script in a built page would simply not run, so the build refuses it.
function refuseInlineScripts(): Plugin {
  let dir = outDir;
  return {
    name: 'quarn-refuse-inline-scripts',
    apply: 'build',
    configResolved(config) {
      dir = builtDir(config);
    },
    closeBundle() {
      for (const name of readdirSync(dir).filter((file) => file.endsWith('.html'))) {
        const html = readFileSync(resolve(dir, name), 'utf8');
        for (const tag of html.match(/<script\b[^>]*>/gi) ?? []) {
          if (!/\ssrc=/i.test(tag)) throw new Error(`${name} holds an inline script: ${tag}`);
        }
      }
    },
  };
}

export default defineConfig({
  // Every page is served at the root of the bridge origin.
  base: '/',
  plugins: [react(), tailwindcss(), desktopIndexCopy(), refuseInlineScripts()],
  build: {
    outDir,
    emptyOutDir: true,
    assetsDir: 'assets',
    // Nothing is inlined into the pages as data: URLs either; every file is
    // served from the bridge like the rest.
    assetsInlineLimit: 0,
    rollupOptions: {
      input: {
        main: resolve(root, 'index.html'),
        output: resolve(root, 'output-desktop.html'),
        confidence: resolve(root, 'confidence-desktop.html'),
        // The shell client as its own chunk under a fixed name, so browser
        // tests can import the very module instance a page uses.
        'quarn-shell': resolve(root, 'core/shell/index.ts'),
      },
      preserveEntrySignatures: 'exports-only',
      output: {
        entryFileNames: (chunk) =>
          chunk.name === 'quarn-shell' ? 'assets/quarn-shell.js' : 'assets/[name]-[hash].js',
      },
    },
  },
});
