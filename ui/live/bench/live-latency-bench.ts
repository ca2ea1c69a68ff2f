// How fast the live show reaches the wall, in the real host under Xvfb, each figure beside
// a floor measured in the same run:
//
//  - key road: ArrowRight in the run deck until the audience window's first animation
//    frame that shows the new slide, on a program of 80 slides, with the stage effects on
//    and with reduced motion; floor: two plain pages of the same Chromium passing the
//    keydown over a BroadcastChannel.
//  - stored-row road: a paired phone's HTTP step on the LAN clicker (the live row written
//    by the step operation, nothing on the present channel) until the audience frame;
//    floor: the same POST sent to the server's `/health`, answered at once, until its
//    reply.
//  - cold start: spawning the host until the frame that first shows the programs list,
//    beside spawning `chromium --app` on a plain page until its first frame.
//  - Bible search: "the" and "love" in every shipped translation through the bridge
//    (the real search module in the main window), beside the same statements run by the
//    sqlite3 CLI on the same quarn.db.
//
// Times are taken inside the pages (performance.timeOrigin + now()) and brought onto this
// process's clock through the round trip with the least delay, so a frame is compared
// with the key that caused it even across windows.
//
//   bench/live_latency.sh [steps] [cold starts]        (default 250 and 5)
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { bundleSearchModule } from '../../e2e/bible-search-module';
import { startHost } from '../../e2e/harness';
import { startHostInNetns, type NamespacedHost } from '../../e2e/netns-host';
import { CLICKER_PORT, pairPhone } from '../../e2e/run-deck-windows';
import { inPage, until } from '../../e2e/shell';
import { coldStartRounds } from '../../app/bench/cold-start';
import { OFFLINE_BIBLE_TRANSLATIONS } from '../../library/bible/translations';
import {
  AUDIENCE_ROOT,
  clockOffset,
  type Figures,
  figures,
  FRAME_PROBE,
  goLive,
  KEY_PROBE,
  keyRoad,
  now,
  type Road,
  SHOW,
  walk,
} from './key-road';
import { printTraceSummary, summariseTrace } from './trace-summary';

const STEPS = Number(process.argv[2] ?? 250);
const COLD_STARTS = Number(process.argv[3] ?? 5);
const BIBLE_REPEATS = 5;

// A page's arrival times of app events, to see where the phone road's time goes: the
// host's phone event reaching the deck, and the stored row's word reaching each window.
const roadProbe = (events: string[]) => `(async () => {
  const shell = await import('/assets/quarn-shell.js');
  window.__road = {};
  for (const event of ${JSON.stringify(events)}) {
    window.__road[event] = [];
    await shell.listen(event, () => window.__road[event].push(performance.timeOrigin + performance.now()));
  }
})()`;

/** The first arrival of each probed event since the last call, on our clock; then clears. */
async function roadStamps(page: Page, offset: number): Promise<Record<string, number | null>> {
  const stamps = await page.evaluate<Record<string, number[]>>(`(() => {
    const taken = {};
    for (const [event, times] of Object.entries(window.__road)) taken[event] = times.splice(0);
    return taken;
  })()`);
  return Object.fromEntries(
    Object.entries(stamps).map(([event, times]) => [
      event,
      times[0] === undefined ? null : times[0] - offset,
    ]),
  );
}

// ---- the floor: two plain pages of the host's own Chromium --------------------------

async function floor(
  openPage: () => Promise<Page>,
  steps: number,
): Promise<{ frames: number[]; dom: number[]; stale: number }> {
  const sender = await openPage();
  const receiver = await openPage();
  try {
    await receiver.evaluate(`(() => {
      document.body.innerHTML = '<p id="slide"></p>';
      const channel = new BroadcastChannel('quarn-bench-floor');
      channel.onmessage = (event) => { document.getElementById('slide').textContent = event.data; };
    })()`);
    await receiver.evaluate(FRAME_PROBE);
    await sender.evaluate(`(() => {
      const channel = new BroadcastChannel('quarn-bench-floor');
      const show = ${JSON.stringify(SHOW)};
      let at = 0;
      window.addEventListener('keydown', (event) => {
        at += event.key === 'ArrowRight' ? 1 : -1;
        channel.postMessage(show[at]);
      });
    })()`);
    await sender.evaluate(KEY_PROBE);
    return await walk(await keyRoad(sender), receiver, '#slide', steps, false);
  } finally {
    await sender.close();
    await receiver.close();
  }
}

// ---- an opt-in trace of the key road ------------------------------------------------

// QUARN_BENCH_TRACE=/tmp/key.json records the whole browser (every renderer, the GPU
// process's display compositor) over a walk of its own after the measured one, so the
// figures above are taken without the tracer's cost; prints where the time went.
// QUARN_BENCH_TRACE_JS=1 adds V8's sampling profiler, and the summary names the script
// functions the deck's key dispatches spend their time in (readable with a UI built
// without minifying, `npx vite build --minify false --outDir …` and QUARN_UI_DIR).
const TRACE_PATH = process.env.QUARN_BENCH_TRACE ?? '';
const TRACE_STEPS = 40;
const TRACE_CATEGORIES = [
  'toplevel',
  'devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'viz',
  'cc',
  'gpu',
  'blink',
  'benchmark',
  ...(process.env.QUARN_BENCH_TRACE_JS === '1' ? ['disabled-by-default-v8.cpu_profiler'] : []),
];

async function traceKeyRoad(
  host: NamespacedHost,
  deck: Page,
  audience: Page,
  path: string,
): Promise<void> {
  await host.browser.startTracing(undefined, { path, categories: TRACE_CATEGORIES });
  const walked = await walk(await keyRoad(deck), audience, AUDIENCE_ROOT, TRACE_STEPS, false);
  await host.browser.stopTracing();
  const frames = figures(walked.frames);
  console.error(
    `traced ${TRACE_STEPS} steps into ${path} (key → audience frame ${frames.p50.toFixed(1)} / ${frames.p99.toFixed(1)} ms while tracing)`,
  );
  console.error(printTraceSummary(summariseTrace(path)));
}

// ---- the host under test -------------------------------------------------------------

interface Rows {
  [name: string]: { quarn: Figures; floor?: Figures; dom?: Figures; note?: string };
}

async function liveRoads(rows: Rows): Promise<void> {
  const host: NamespacedHost = await startHostInNetns({ insidePorts: [CLICKER_PORT] });
  try {
    const deck = host.mainPage;
    await until(deck, 'window.__QUARN_SHELL__ !== undefined', 30_000);
    const origin = new URL(deck.url()).origin;
    const openFloorPage = async () => {
      const page = await host.browser.contexts()[0]!.newPage();
      await page.goto(`${origin}/bench-floor.html`);
      return page;
    };

    const clean = await floor(openFloorPage, STEPS);
    console.error('floor measured');

    const audience = await goLive(host.browser, deck);

    const keys = await walk(await keyRoad(deck), audience, AUDIENCE_ROOT, STEPS, false);
    rows['ArrowRight in the deck → audience frame'] = {
      quarn: figures(keys.frames),
      floor: figures(clean.frames),
      dom: figures(keys.dom),
    };
    console.error('key road measured');
    if (TRACE_PATH) await traceKeyRoad(host, deck, audience, TRACE_PATH);

    const busy = await floor(openFloorPage, STEPS);
    rows['  floor pages while the deck and audience are open'] = {
      quarn: figures(busy.frames),
      floor: figures(clean.frames),
    };

    await deck.emulateMedia({ reducedMotion: 'reduce' });
    await audience.emulateMedia({ reducedMotion: 'reduce' });
    const still = await walk(await keyRoad(deck), audience, AUDIENCE_ROOT, STEPS, false);
    rows['the same with reduced motion'] = {
      quarn: figures(still.frames),
      floor: figures(clean.frames),
      dom: figures(still.dom),
    };
    await deck.emulateMedia({ reducedMotion: 'no-preference' });
    await audience.emulateMedia({ reducedMotion: 'no-preference' });
    console.error('reduced motion measured');

    // A paired phone on the LAN clicker, with the very requests the phone page makes.
    const { post: phonePost, postTo, token } = await pairPhone(deck, host);
    const post = async (route: string, body: unknown) => {
      const reply = await phonePost(route, body, token);
      if (reply.status !== 200) throw new Error(`${route} answered ${reply.status} ${reply.body}`);
    };
    // Back to the first slide, where the walk starts.
    const back = await deck.evaluate<string>(
      `document.querySelector('[data-slot="run-deck"]').dataset.slide`,
    );
    if (back !== '0') throw new Error(`the deck should stand at the first slide, not at ${back}`);
    const sentAt = new Map<number, number>();
    // The floor of this road: the very request of a step, sent to `/health`, which the
    // server answers without reading anything (it takes GET only, so a POST is refused at
    // once), timed until its reply; one before each step.
    const health: number[] = [];
    const healthStatus = new Set<number>();
    // Where the time goes, each from the POST's start: the phone event at the deck, the
    // stored row's word back at the deck (the step is stored) and at the audience.
    await deck.evaluate(roadProbe(['lan-clicker-step', 'quarn-live-row']));
    await audience.evaluate(roadProbe(['quarn-live-row']));
    const deckOffset = await clockOffset(deck);
    const audienceOffset = await clockOffset(audience);
    const stages: Record<string, number[]> = {
      'POST → phone event in the deck': [],
      'POST → step stored (its word back in the deck)': [],
      'POST → word in the audience window': [],
      'POST answered': [],
    };
    const answeredAt = new Map<number, number>();
    const phone: Road = {
      step: async (from, to) => {
        const body = { direction: to > from ? 1 : -1 };
        const asked = now();
        healthStatus.add((await postTo('/health', body, token)).status);
        health.push(now() - asked);
        await roadStamps(deck, deckOffset);
        await roadStamps(audience, audienceOffset);
        sentAt.set(to, now());
        await post('/step', body);
        answeredAt.set(to, now());
      },
      startedAt: async (to) => {
        const started = sentAt.get(to)!;
        const atDeck = await roadStamps(deck, deckOffset);
        const atAudience = await roadStamps(audience, audienceOffset);
        const since = (at: number | null | undefined, into: string) => {
          if (at !== null && at !== undefined) stages[into]!.push(at - started);
        };
        since(atDeck['lan-clicker-step'], 'POST → phone event in the deck');
        since(atDeck['quarn-live-row'], 'POST → step stored (its word back in the deck)');
        since(atAudience['quarn-live-row'], 'POST → word in the audience window');
        since(answeredAt.get(to), 'POST answered');
        return started;
      },
    };
    // To the last slide and back: the deck records the run's end when it takes in a step
    // onto the last slide, and that record must not undo a phone step made meanwhile.
    const stored = await walk(phone, audience, AUDIENCE_ROOT, STEPS, true);
    rows['phone step (stored row) → audience frame'] = {
      quarn: figures(stored.frames),
      floor: figures(health),
      dom: figures(stored.dom),
      note: `(floor: the same POST to /health, answered ${[...healthStatus].join('/')}; ${stored.stale} of the steps found the audience already showing their slide)`,
    };
    for (const [stage, times] of Object.entries(stages))
      if (times.length > 0) rows[`  ${stage}`] = { quarn: figures(times) };
    console.error('stored-row road measured');
  } catch (error) {
    console.error(host.output().slice(-4000));
    throw error;
  } finally {
    await host.stop();
  }
}

// ---- cold start ----------------------------------------------------------------------

// The careful measurement of bench/cold_start.sh: nothing attached while either browser
// starts; the first start (a new data folder and profile) is the row shown here.
// It starts the UI a user meets, the one built into the host: the folder the live roads
// are served from (QUARN_UI_DIR, a development path) starts several times slower.
async function coldStarts(rows: Rows): Promise<void> {
  const servedFrom = process.env.QUARN_UI_DIR;
  delete process.env.QUARN_UI_DIR;
  const runs = await coldStartRounds(COLD_STARTS).finally(() => {
    if (servedFrom !== undefined) process.env.QUARN_UI_DIR = servedFrom;
  });
  rows['cold start → programs list drawn'] = {
    quarn: figures(runs.quarnFirst.map((start) => start.total)),
    floor: figures(runs.plainFirst.map((start) => start.total)),
    note: '(first start; floor: chromium --app on a plain page)',
  };
  rows['later start → programs list drawn'] = {
    quarn: figures(runs.quarnLater.map((start) => start.total)),
    floor: figures(runs.plainLater.map((start) => start.total)),
    note: '(same folder and profile)',
  };
}

// ---- Bible search --------------------------------------------------------------------

interface SearchPlan {
  translation: string;
  expression: string;
  first: number;
  last: number;
  tableEnd: number;
}

function cliSeconds(dbPath: string, statements: string[]): number[] {
  const script = ['.timer on', ...statements.map((s) => `${s};`)].join('\n');
  const result = spawnSync('sqlite3', ['-readonly', dbPath], { input: script, encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`sqlite3 failed: ${result.stderr}`);
  // "Run Time: real 0.001 user 0.000912 sys 0.000000": real has millisecond steps only,
  // so the statement's own processor time (user + sys) is the figure.
  return [...result.stdout.matchAll(/Run Time: real [\d.]+ user ([\d.]+) sys ([\d.]+)/g)].map(
    (match) => (Number(match[1]) + Number(match[2])) * 1000,
  );
}

async function bibleSearch(rows: Rows): Promise<void> {
  const searchModule = await bundleSearchModule();
  const host = await startHost();
  try {
    const page = host.mainPage;
    await until(page, `document.querySelector('[data-screen]')`, 30_000);
    await inPage(page, `window.quarnPageShell = shell;`);
    await page.evaluate(searchModule);
    const searchIn = (query: string, translation: string) =>
      page.evaluate<number>(`(async () => {
        const started = performance.now();
        await quarnBibleSearch.searchBibleText(${JSON.stringify(query)}, ${JSON.stringify(translation)});
        return performance.now() - started;
      })()`);
    const firstIndex = await searchIn('love', OFFLINE_BIBLE_TRANSLATIONS[0]!);
    rows['first Bible index (first search on a new database)'] = {
      quarn: figures([firstIndex]),
    };

    const sql = <T>(query: string, values: unknown[]) =>
      inPage<T[]>(
        page,
        `const db = await shell.invoke('db_uri'); await shell.sqlLoad(db);
         return await shell.sqlSelect(db, arg.query, arg.values);`,
        { query, values },
      );
    const dbPath = join(host.dataDir, 'quarn.db');
    for (const word of ['the', 'love']) {
      const app: number[] = [];
      const cli: number[] = [];
      const plans: SearchPlan[] = [];
      for (const translation of OFFLINE_BIBLE_TRANSLATIONS) {
        // The statements the search module sends for this word (see text-index.ts).
        const [run] = await sql<{ first: number; last: number; tableEnd: number }>(
          `SELECT
            (SELECT rowid FROM bible_fts WHERE translation = $1 ORDER BY rowid LIMIT 1) AS first,
            (SELECT rowid FROM bible_fts WHERE translation = $1 ORDER BY rowid DESC LIMIT 1) AS last,
            (SELECT rowid FROM bible_fts ORDER BY rowid DESC LIMIT 1) AS tableEnd`,
          [translation],
        );
        plans.push({ translation, expression: `"${word}"`, ...run! });
        await searchIn(word, translation); // the translation's run is measured once
        for (let i = 0; i < BIBLE_REPEATS; i += 1) app.push(await searchIn(word, translation));
      }
      for (const plan of plans) {
        const statement = (from: number, to: number) =>
          `SELECT translation, book, chapter, verse, text, reference FROM bible_fts WHERE bible_fts MATCH '${plan.expression}' AND rowid BETWEEN ${from} AND ${to} AND translation = '${plan.translation}' LIMIT 40`;
        const statements = Array.from({ length: BIBLE_REPEATS }, () => [
          statement(plan.first, plan.last),
          statement(plan.tableEnd + 1, Number.MAX_SAFE_INTEGER),
        ]).flat();
        const times = cliSeconds(dbPath, statements);
        for (let i = 0; i + 1 < times.length; i += 2) cli.push(times[i]! + times[i + 1]!);
      }
      rows[`Bible search "${word}" (every translation)`] = {
        quarn: figures(app),
        floor: figures(cli),
        note: '(floor: sqlite3 CLI, same statements)',
      };
    }
  } finally {
    await host.stop();
  }
}

// ---- the table -----------------------------------------------------------------------

function print(rows: Rows): void {
  const ms = (value: number) => (value >= 100 ? value.toFixed(0) : value.toFixed(1));
  const lines = [
    '| measure | Quarn p50 / p99 ms | floor p50 / p99 ms | ratio p50 / p99 | in the DOM p50 / p99 ms |',
    '|---|---|---|---|---|',
  ];
  for (const [name, row] of Object.entries(rows)) {
    const floorText = row.floor ? `${ms(row.floor.p50)} / ${ms(row.floor.p99)}` : '—';
    const ratio = row.floor
      ? `${(row.quarn.p50 / row.floor.p50).toFixed(1)}× / ${(row.quarn.p99 / row.floor.p99).toFixed(1)}×`
      : '—';
    const dom = row.dom ? `${ms(row.dom.p50)} / ${ms(row.dom.p99)}` : '—';
    lines.push(
      `| ${name} ${row.note ?? ''} (n=${row.quarn.n}) | ${ms(row.quarn.p50)} / ${ms(row.quarn.p99)} | ${floorText} | ${ratio} | ${dom} |`,
    );
  }
  console.log(lines.join('\n'));
}

const uiDir = mkdtempSync(join(tmpdir(), 'quarn-bench-ui-'));
const shipped = process.env.QUARN_UI_DIR ?? resolve(import.meta.dirname, '../../dist');
cpSync(shipped, uiDir, { recursive: true });
writeFileSync(
  join(uiDir, 'bench-floor.html'),
  '<!doctype html><html><head><meta charset="utf-8"><title>floor</title></head><body></body></html>',
);
process.env.QUARN_UI_DIR = uiDir;
const rows: Rows = {};
try {
  const only = process.env.QUARN_BENCH_ONLY ?? 'live,cold,bible';
  if (only.includes('live')) await liveRoads(rows);
  if (only.includes('cold')) await coldStarts(rows);
  if (only.includes('bible')) await bibleSearch(rows);
} finally {
  print(rows);
  rmSync(uiDir, { recursive: true, force: true });
}
