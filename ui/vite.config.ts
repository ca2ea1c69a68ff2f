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

/** Everything reachable from `starts` through `next`, in the order first reached. */
function reachable<T>(starts: Iterable<T>, next: (item: T) => Iterable<T>): Set<T> {
  const seen = new Set<T>();
  const visit = (item: T) => {
    if (seen.has(item)) return;
    seen.add(item);
    for (const each of next(item)) visit(each);
  };
  for (const start of starts) visit(start);
  return seen;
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

// The interface's two faces, in the subset its English texts use. Left to the
// style sheet, Chromium asks for a face only when it first styles text in it,
// deep in the first render, and the face then arrives behind that long task:
// the page is laid out with a fallback face and then laid out again, whole.
const FIRST_SCREEN_FONTS = /^assets\/(outfit|syne)-latin-wght-normal-[\w-]+\.woff2$/;

// The main page's first script is small and imports the rest of the program
// (app/main-app.tsx) itself; the page names that rest's scripts, styles and
// fonts up front, so Chromium fetches and compiles them while the first script
// runs instead of after it.
function preloadMainApp(): Plugin {
  return {
    name: 'quarn-preload-main-app',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, context) {
        const bundle = context.bundle;
        if (!bundle || context.path !== '/index.html') return html;
        const app = Object.values(bundle).find(
          (file) =>
            file.type === 'chunk' && file.moduleIds.includes(resolve(root, 'app/main-app.tsx')),
        );
        if (!app || app.type !== 'chunk') return html;
        const chunkOf = (fileName: string) => {
          const chunk = bundle[fileName];
          return chunk?.type === 'chunk' ? chunk : undefined;
        };
        const scripts = [
          ...reachable([app.fileName], (fileName) => chunkOf(fileName)?.imports ?? []),
        ].filter((fileName) => chunkOf(fileName) !== undefined);
        const styles = new Set(
          scripts.flatMap((fileName) => [...(chunkOf(fileName)?.viteMetadata?.importedCss ?? [])]),
        );
        const fonts = Object.keys(bundle).filter((file) => FIRST_SCREEN_FONTS.test(file));
        const tags = [
          ...scripts.map((file) => ({
            rel: 'modulepreload',
            href: `/${file}`,
            attributes: '',
          })),
          ...[...styles].map((file) => ({ rel: 'stylesheet', href: `/${file}`, attributes: '' })),
          // A font is fetched in CORS mode, hence crossorigin on its preload too.
          ...fonts.map((file) => ({
            rel: 'preload',
            href: `/${file}`,
            attributes: ' as="font" type="font/woff2"',
          })),
        ]
          .filter(({ href }) => !html.includes(`href="${href}"`) && !html.includes(`src="${href}"`))
          .map(
            ({ rel, href, attributes }) =>
              `<link rel="${rel}"${attributes} crossorigin href="${href}">`,
          );
        return html.replace('</head>', `  ${tags.join('\n    ')}\n  </head>`);
      },
    },
  };
}

// The scripts pages load at their start, in a few chunks instead of some forty
// small ones: Chromium fetches, compiles and links each file on its own, and
// on a busy machine each one costs the start. Ordered by priority: the main
// page's small first script; the libraries any page loads at its start; our
// modules the main page's first screen shares with the output pages; those
// only the first screen loads. Screens opened later keep their own chunks.
type ModuleGraph = {
  getModuleInfo(id: string): { importedIds: string[] } | null;
};

const PRELOAD_HELPER = '\0vite/preload-helper.js';

function startChunks() {
  const entry = (path: string) => resolve(root, path);
  let groups: Map<string, string> | null = null;
  const closure = (graph: ModuleGraph, start: string) =>
    reachable([start], (id) => graph.getModuleInfo(id)?.importedIds ?? []);
  const groupsOf = (graph: ModuleGraph) => {
    // The first script's imports, not the first script itself: the output pages load
    // some of them too, and must not run the main page's start.
    const early = closure(graph, entry('index.html'));
    early.delete(entry('index.html'));
    early.delete(entry('app/main-entry.tsx'));
    const screen = closure(graph, entry('app/main-app.tsx'));
    const others = new Set([
      ...closure(graph, entry('output-desktop.html')),
      ...closure(graph, entry('confidence-desktop.html')),
    ]);
    const named = new Map<string, string>();
    for (const id of [...early, ...screen, ...others]) {
      // The first script's dynamic import goes through the bundler's preload
      // helper: left to itself, the bundler puts the helper in the first
      // screen's chunk, and the first script, importing it from there, would
      // run only after the whole first screen, its reads with it.
      if (id === PRELOAD_HELPER && early.has(id)) named.set(id, 'start-early');
      if (id.startsWith('\0')) continue;
      if (early.has(id)) named.set(id, 'start-early');
      else if (id.includes('/node_modules/')) named.set(id, 'start-libraries');
      else if (screen.has(id)) named.set(id, others.has(id) ? 'start-shared' : 'first-screen');
    }
    return named;
  };
  const group = (name: string, priority: number) => ({
    name: (id: string, graph: ModuleGraph) => {
      groups ??= groupsOf(graph);
      return groups.get(id) === name ? name : null;
    },
    debugName: name,
    priority,
  });
  return {
    groups: [
      group('start-early', 4),
      group('start-libraries', 3),
      group('start-shared', 2),
      group('first-screen', 1),
    ],
  };
}

// The screens whose chunks load while the window is idle, before their first
// open. V8 compiles a function lazily, on its first call, so without a hint
// the first open would still compile each function it runs on its way to the
// first frame; the magic comment asks V8 to compile the whole file as it loads
// (and to keep that code in its code cache), off the open's path. It goes on
// the screen's chunk and on the chunks only it and other later screens load:
// never on a chunk a page loads at its start, whose start it would slow.
const COMPILED_WHOLE_ON_LOAD = [
  resolve(root, 'programs/builder/program-builder-page.tsx'),
  resolve(root, 'live/run-deck/view/run-deck-page.tsx'),
];

const COMPILE_HINT = '//# allFunctionsCalledOnLoad';

type ChunkLinks = { fileName: string; moduleIds: string[]; imports: string[]; isEntry: boolean };

function hintedChunks(chunks: ChunkLinks[]): Set<string> {
  const byName = new Map(chunks.map((chunk) => [chunk.fileName, chunk]));
  const closure = (starts: ChunkLinks[]) =>
    reachable(
      starts.map((chunk) => chunk.fileName),
      (name) => byName.get(name)?.imports ?? [],
    );
  // The pages' own scripts, and the rest of the main page's program that it
  // imports as it starts (app/main-app.tsx, see preloadMainApp).
  const atStart = closure(
    chunks.filter(
      (chunk) => chunk.isEntry || chunk.moduleIds.includes(resolve(root, 'app/main-app.tsx')),
    ),
  );
  const screens = chunks.filter((chunk) =>
    chunk.moduleIds.some((id) => COMPILED_WHOLE_ON_LOAD.includes(id)),
  );
  return new Set([...closure(screens)].filter((name) => !atStart.has(name)));
}

function compileWholeOnLoad(): Plugin {
  return {
    name: 'quarn-compile-whole-on-load',
    apply: 'build',
    // After minification, which would strip the comment. The files' names were
    // made from their text before it, and are kept: the comment is the same in
    // every build, so a name still stands for one text.
    generateBundle(_options, bundle) {
      const chunks = Object.values(bundle).filter((file) => file.type === 'chunk');
      for (const name of hintedChunks(chunks)) {
        const chunk = bundle[name];
        // The comment counts only as the script's very first line.
        if (chunk?.type === 'chunk') chunk.code = `${COMPILE_HINT}\n${chunk.code}`;
      }
    },
  };
}

export default defineConfig({
  // Every page is served at the root of the bridge origin.
  base: '/',
  plugins: [
    react(),
    tailwindcss(),
    preloadMainApp(),
    compileWholeOnLoad(),
    desktopIndexCopy(),
    refuseInlineScripts(),
  ],
  // Workers are started as module workers (the PowerPoint reader), so they
  // are bundled as ES modules and may share chunks.
  worker: { format: 'es' },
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
        // tests can import the very module instance a page uses. Every other
        // file under assets/ ends in -[hash], which the host serves as
        // immutable (is_hashed_asset): a fixed name must not look like that.
        'quarn-shell': resolve(root, 'core/shell/index.ts'),
      },
      preserveEntrySignatures: 'exports-only',
      output: {
        codeSplitting: startChunks(),
        entryFileNames: (chunk) =>
          chunk.name === 'quarn-shell' ? 'assets/quarn-shell.js' : 'assets/[name]-[hash].js',
      },
    },
  },
});
