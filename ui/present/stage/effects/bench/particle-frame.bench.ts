// Frame cost of the particle layer at its maximum (72 large particles, fastest speed,
// a 1920 × 1080 stage at device pixel ratio 2) against an empty frame, in one run of
// real Chromium. Not part of the test run:
//   cd ui && npx vitest bench --run present/stage/effects/bench
import { createReadStream, mkdtempSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, bench, describe } from 'vitest';

const FRAMES = 60;
const uiRoot = resolve(import.meta.dirname, '../../../..');
const pagePath = 'present/stage/effects/bench/particle-bench.html';
const TYPES: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript' };

let outDir = '';
let server: Server;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), 'quarn-particle-bench-'));
  await build({
    configFile: false,
    root: uiRoot,
    base: '/',
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: join(uiRoot, pagePath) } },
  });
  server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname));
    const file = join(outDir, path);
    if (!file.startsWith(outDir)) return void response.writeHead(403).end();
    response.setHeader('Content-Type', TYPES[extname(file)] ?? 'application/octet-stream');
    createReadStream(file)
      .on('error', () => response.writeHead(404).end())
      .pipe(response);
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  browser = await chromium.launch({
    executablePath: process.env.QUARN_CHROMIUM ?? '/usr/bin/chromium',
  });
  const context = await browser.newContext({ deviceScaleFactor: 2 });
  page = await context.newPage();
  await page.goto(`http://127.0.0.1:${port}/${pagePath}`);
  await page.waitForFunction(() => typeof window.runFrames === 'function');
});

afterAll(async () => {
  await browser?.close();
  server?.close();
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

const frames = (particles: boolean, flush: boolean) => () =>
  page.evaluate(([on, raster, count]) => window.runFrames(on, count, raster), [
    particles,
    flush,
    FRAMES,
  ] as const);

describe(`${FRAMES} frames, script work only`, () => {
  bench('empty frame', frames(false, false), { iterations: 30, warmupIterations: 5 });
  bench('72 particles', frames(true, false), { iterations: 30, warmupIterations: 5 });
});

describe(`${FRAMES} frames, each rasterised`, () => {
  bench('empty frame', frames(false, true), { iterations: 30, warmupIterations: 5 });
  bench('72 particles', frames(true, true), { iterations: 30, warmupIterations: 5 });
});
