// The Bible search module as one script for a page of the real host, its shell client
// being the page's own module (which the page exposes as window.quarnPageShell). Loaded
// with page.evaluate, it defines window.quarnBibleSearch.
import { resolve } from 'node:path';
import { build, type Rollup } from 'vite';

const UI_ROOT = resolve(import.meta.dirname, '..');
const SHELL_ENTRY = resolve(UI_ROOT, 'core/shell/index.ts');

export async function bundleSearchModule(): Promise<string> {
  const outputs = (await build({
    configFile: false,
    root: UI_ROOT,
    logLevel: 'warn',
    plugins: [
      {
        name: 'page-shell-client',
        enforce: 'pre',
        async resolveId(source, importer) {
          if (!importer) return null;
          const resolved = await this.resolve(source, importer, { skipSelf: true });
          return resolved?.id === SHELL_ENTRY ? { id: 'quarn-shell', external: true } : null;
        },
      },
    ],
    build: {
      write: false,
      minify: false,
      lib: {
        entry: resolve(UI_ROOT, 'library/bible/search/index.ts'),
        formats: ['iife'],
        name: 'quarnBibleSearch',
      },
      rollupOptions: { output: { globals: { 'quarn-shell': 'quarnPageShell' } } },
    },
  })) as Rollup.RollupOutput[];
  const chunk = outputs[0]?.output[0];
  if (!chunk || chunk.type !== 'chunk') throw new Error('the search module did not bundle');
  return chunk.code;
}
