// The run deck's key road while a PowerPoint file of nearly 20 MiB is imported in the same
// window, beside the same walk with no import: ArrowRight in the run deck until the
// audience window's frame that shows the new slide (the probes and walk of
// live/bench/key-road.ts). Each round starts the import from the slides page's own file
// input, goes back to the run deck at once and steps it until the import has saved its
// deck; the steps taken meanwhile are the "during an import" figures.
// QUARN_UI_DIR may name a UI built another way (say, reading on the main thread) to compare.
//
//   cd ui && npm run build && QUARN_HOST_BINARY=../build/quarn QUARN_UI_DIR=$PWD/dist \
//     xvfb-run -a -s "-screen 0 1920x1080x24" npx jiti library/bench/pptx-import-latency-bench.ts [rounds]
import { randomBytes } from 'node:crypto';
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import Database from 'better-sqlite3';
import { startHost } from '../../e2e/harness';
import { openSlides } from '../../e2e/slides-host';
import { until } from '../../e2e/shell';
import {
  AUDIENCE_ROOT,
  figures,
  goLive,
  keyRoad,
  openRunDeck,
  walk,
} from '../../live/bench/key-road';
import { picShape, pptx, slideXml, textShape, xfrm } from '../slides/testing/pptx-writer';
import { encodePng } from '../slides/testing/png';

const ROUNDS = Number(process.argv[2] ?? 6);
const BASELINE_STEPS = 60;
const PICTURES = 18;
const PICTURE_SIDE = 600; // random RGB pixels: about 1.05 MiB each, as photos barely compress

/** A real PNG of random pixels, stored uncompressed, as photos barely compress. */
const noisyPng = (side: number) => encodePng(side, side, () => randomBytes(side * 3), 0);

/** 40 slides of text and pictures, with slide parts of several hundred KiB each. */
async function bigDeck(): Promise<Buffer> {
  const slides: Record<number, string> = {};
  const rels: Record<number, Record<string, string>> = {};
  const media: Record<string, Uint8Array> = {};
  for (let n = 0; n < PICTURES; n++) media[`ppt/media/image${n}.png`] = noisyPng(PICTURE_SIDE);
  for (let n = 1; n <= 40; n++) {
    const texts = Array.from({ length: 2000 }, (_, t) =>
      textShape(`Slide ${n} line ${t}: grace &amp; peace`, {
        frame: xfrm((t * 7919) % 12_000_000, (t * 104_729) % 6_800_000, 1_219_200, 685_800),
      }),
    ).join('');
    slides[n] = slideXml(picShape('rPic', xfrm(0, 0, 6_096_000, 3_429_000)) + texts);
    rels[n] = { rPic: `../media/image${n % PICTURES}.png` };
  }
  return Buffer.from(await pptx({ slides, rels, media }, 'Big.pptx').arrayBuffer());
}

function savedScenes(dataDir: string, title: string): number {
  const db = new Database(join(dataDir, 'quarn.db'), { fileMustExist: true, readonly: true });
  try {
    const row = db.prepare('SELECT scenes FROM slide_decks WHERE title = ?').get(title) as
      { scenes: string } | undefined;
    return row === undefined ? 0 : (JSON.parse(row.scenes) as unknown[]).length;
  } finally {
    db.close();
  }
}

const bytes = await bigDeck();
console.error(`deck: ${(bytes.length / 1024 / 1024).toFixed(1)} MiB`);
// The shipped UI with the deck beside it, served by the host like the pages.
const uiDir = mkdtempSync(join(tmpdir(), 'pptx-latency-ui-'));
cpSync(process.env.QUARN_UI_DIR ?? resolve(import.meta.dirname, '../../dist'), uiDir, {
  recursive: true,
});
writeFileSync(join(uiDir, 'bench-import.pptx'), bytes);
process.env.QUARN_UI_DIR = uiDir;
const host = await startHost();
try {
  const deck = host.mainPage;
  await until(deck, 'window.__QUARN_SHELL__ !== undefined', 30_000);
  const audience = await goLive(host.browser, deck);

  const quiet = await walk(await keyRoad(deck), audience, AUDIENCE_ROOT, BASELINE_STEPS, false);
  const during: number[] = [];
  const importMs: number[] = [];
  // From the import's start until the run deck is back and ready to take keys.
  const deckBackMs: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const title = `Big ${round}`;
    await openSlides(deck);
    const started = Date.now();
    // The page fetches the file from its own origin and hands it to the import's file
    // input: a 20 MiB file sent through the DevTools connection never arrives.
    await deck.evaluate(
      async ({ name }) => {
        const blob = await (await fetch('/bench-import.pptx')).blob();
        const input = document.querySelector<HTMLInputElement>('[data-slot="pptx-input"]')!;
        const files = new DataTransfer();
        files.items.add(new File([blob], name));
        input.files = files.files;
        input.dispatchEvent(new Event('change', { bubbles: true }));
      },
      { name: `${title}.pptx` },
    );
    await openRunDeck(deck);
    deckBackMs.push(Date.now() - started);
    while (savedScenes(host.dataDir, title) < 40) {
      if (Date.now() - started > 120_000) throw new Error(`${title} was never saved`);
      const steps = await walk(await keyRoad(deck), audience, AUDIENCE_ROOT, 2, false);
      during.push(...steps.frames);
    }
    importMs.push(Date.now() - started);
    console.error(
      `round ${round + 1}: import ${importMs.at(-1)} ms, ${during.length} steps so far`,
    );
  }
  const ms = (value: number) => value.toFixed(1);
  const row = (name: string, samples: number[]) => {
    if (samples.length === 0) return `| ${name} (n=0) | no step could be made |`;
    const { p50, p99, n } = figures(samples);
    return `| ${name} (n=${n}) | ${ms(p50)} / ${ms(p99)} |`;
  };
  console.log(
    [
      `| ArrowRight → audience frame, ${(bytes.length / 1024 / 1024).toFixed(1)} MiB deck | p50 / p99 ms |`,
      '|---|---|',
      row('no import', quiet.frames),
      row('during an import', during),
      `| import start → run deck ready again | ${deckBackMs.join(', ')} ms |`,
      `| import from the file input to the saved deck | ${importMs.join(', ')} ms |`,
    ].join('\n'),
  );
} finally {
  await host.stop();
  rmSync(uiDir, { recursive: true, force: true });
}
