// Every screen at a real church's library size, in the real host and its Chromium under
// Xvfb: for each of three libraries (seeded through the program's own repositories,
// app/bench/library-seed.ts) the cold start to the programs list, the programs list, the
// setlist builder, its "+" add and remove, its library search, the songs page and its
// search, the song editor, the media page, the run deck and the command palette. Each
// row gives the median and p95 in ms and the bridge calls the page sent for it; after
// each screen the page's JS heap (before and after a collection) and the resident memory
// of the host and of its browser. The last table sets the sizes side by side with the
// growth from the middle library to the largest.
//
//   bench/library_scale.sh           (QUARN_BENCH_SIZES=0,1,2 picks sizes by index,
//                                     QUARN_BENCH_ROUNDS rounds per screen (5),
//                                     QUARN_BENCH_COLD cold starts per size (3),
//                                     QUARN_BENCH_SCREENS=cold,programs,songs,media,palette
//                                     picks the groups of screens,
//                                     QUARN_BENCH_OTHER_HOST another host whose cold
//                                     starts alternate with this one's)
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { CDPSession, Page } from 'playwright-core';
import { now, percentile } from '../../e2e/bench-clock';
import { freePort, startHost, type RunningHost } from '../../e2e/harness';
import { until } from '../../e2e/shell';
import { PROGRAMS_DRAWN_MARK } from '../../programs/list/drawn-mark';
import { plainStart, quarnStart, withFloorPage, type Start } from './cold-start';
import {
  BENCH_PROGRAM_ENTRIES,
  LIBRARY_SIZES,
  seedLibrary,
  type LibrarySize,
  type SeededLibrary,
} from './library-seed';

const ROUNDS = Number(process.env.QUARN_BENCH_ROUNDS ?? 5);
const COLD_STARTS = Number(process.env.QUARN_BENCH_COLD ?? 3);
const SIZES = (process.env.QUARN_BENCH_SIZES ?? '0,1,2').split(',').map(Number);
// A second host (another build) whose cold starts alternate with this one's, on a copy of
// the same library made before either starts it (a newer build may migrate its copy), so
// a before and an after are timed at one load.
const OTHER_HOST = process.env.QUARN_BENCH_OTHER_HOST;
// The groups of screens measured: cold starts, the programs list with the builder and
// the run deck, the songs page with its search and editor, the media page, the palette.
const SCREEN_GROUPS = ['cold', 'programs', 'songs', 'media', 'palette'] as const;
type ScreenGroup = (typeof SCREEN_GROUPS)[number];
const GROUPS = new Set(
  (process.env.QUARN_BENCH_SCREENS ?? SCREEN_GROUPS.join(',')).split(',').map((g) => g.trim()),
);
for (const group of GROUPS)
  if (!(SCREEN_GROUPS as readonly string[]).includes(group))
    throw new Error(`no screen group ${group} (${SCREEN_GROUPS.join(', ')})`);
/** The rounds of a group's screens: none for a group not asked for. */
const roundsOf = (group: ScreenGroup) => (GROUPS.has(group) ? ROUNDS : 0);
// Long enough for the slowest screen of the largest library before any of this work.
const SCREEN_TIMEOUT_MS = 300_000;
// A key's answer is in once the page has changed nothing for this long.
const QUIET_MS = 400;
// How long the settled close of the song editor waits after the editor opened.
const EDITOR_LOOK_MS = 1_500;
const SEARCH_WORDS = ['grace', 'holy fire'];
const MIB = 1024 * 1024;

interface Sample {
  ms: number;
  calls: number;
}

interface Memory {
  heapMiB: number;
  liveHeapMiB: number;
  hostRssMiB: number;
  browserRssMiB: number;
}

interface Row {
  samples: Sample[];
  memory: Memory | null;
}

type Rows = Map<string, Row>;

function record(rows: Rows, name: string, sample: Sample): void {
  if (process.env.QUARN_BENCH_VERBOSE) console.error(`${name}: ${sample.ms.toFixed(1)} ms`);
  const row = rows.get(name) ?? { samples: [], memory: null };
  row.samples.push(sample);
  rows.set(name, row);
}

// ---- in the page ------------------------------------------------------------------

// Counts what the page sends over its bridge socket, and waits on conditions frame by
// frame. Installed with an evaluation, which the page's content security policy (no
// eval) does not govern.
const PAGE_PROBE = `(() => {
  if (window.__bench) return;
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  const bench = { calls: 0, lastChange: 0 };
  bench.until = async (condition, timeoutMs) => {
    const end = performance.now() + timeoutMs;
    while (!condition()) {
      if (performance.now() > end) throw new Error('condition not met: ' + condition);
      await frame();
    }
    await frame();
    return performance.now();
  };
  new MutationObserver(() => { bench.lastChange = performance.now(); })
    .observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  // The time of the last change the page made before it stayed still for quietMs.
  bench.settle = async (since, quietMs) => {
    bench.lastChange = since;
    for (;;) {
      await frame();
      const t = performance.now();
      if (t - bench.lastChange >= quietMs && t - since >= quietMs) return bench.lastChange;
    }
  };
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (data) { bench.calls += 1; return send.call(this, data); };
  window.__bench = bench;
})()`;

/** Runs `action` in the page and times it until `condition` holds and is drawn. */
async function inPageUntil(page: Page, action: string, condition: string): Promise<Sample> {
  return page.evaluate<Sample>(`(async () => {
    const bench = window.__bench;
    bench.calls = 0;
    const started = performance.now();
    ${action};
    const drawn = await bench.until(() => (${condition}), ${SCREEN_TIMEOUT_MS});
    return { ms: drawn - started, calls: bench.calls };
  })()`);
}

/** Waits in the page until `condition` holds and is drawn. */
function pageUntil(page: Page, condition: string): Promise<number> {
  return page.evaluate<number>(`window.__bench.until(() => (${condition}), ${SCREEN_TIMEOUT_MS})`);
}

/** Types `text` into the field one key at a time; each key timed until the page settles. */
async function typeTimed(page: Page, selector: string, text: string): Promise<Sample[]> {
  const samples: Sample[] = [];
  for (const key of text) {
    samples.push(
      await page.evaluate<Sample>(`(async () => {
        const bench = window.__bench;
        const field = document.querySelector(${JSON.stringify(selector)});
        field.focus();
        bench.calls = 0;
        const started = performance.now();
        const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
        setValue.call(field, field.value + ${JSON.stringify(key)});
        field.dispatchEvent(new Event('input', { bubbles: true }));
        const settled = await bench.settle(started, ${QUIET_MS});
        return { ms: settled - started, calls: bench.calls };
      })()`),
    );
  }
  return samples;
}

async function clearField(page: Page, selector: string): Promise<void> {
  await page.evaluate(`(async () => {
    const field = document.querySelector(${JSON.stringify(selector)});
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    setValue.call(field, '');
    field.dispatchEvent(new Event('input', { bubbles: true }));
    await window.__bench.settle(performance.now(), ${QUIET_MS});
  })()`);
}

// ---- memory -----------------------------------------------------------------------

function rssMiB(pid: number): number {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    const kib = /VmRSS:\s+(\d+) kB/.exec(status);
    return kib ? Number(kib[1]) / 1024 : 0;
  } catch {
    return 0;
  }
}

/** Every process that runs with the host's browser profile. */
function browserRssMiB(profileDir: string): number {
  let total = 0;
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profileDir))
        total += rssMiB(Number(pid));
    } catch {
      // The process ended while we looked.
    }
  }
  return total;
}

async function memory(host: RunningHost, cdp: CDPSession): Promise<Memory> {
  const before = (await cdp.send('Runtime.getHeapUsage')) as { usedSize: number };
  await cdp.send('HeapProfiler.collectGarbage');
  const after = (await cdp.send('Runtime.getHeapUsage')) as { usedSize: number };
  return {
    heapMiB: before.usedSize / MIB,
    liveHeapMiB: after.usedSize / MIB,
    hostRssMiB: rssMiB(host.pid),
    browserRssMiB: browserRssMiB(host.profileDir),
  };
}

// ---- the screens ------------------------------------------------------------------

// The songs page's first "Edit" button, and the key that closes the editor it opens.
const OPEN_FIRST_SONG = `document.querySelector('[data-screen="SongsPage"] ul[aria-label="Songs"] li button[aria-label^="Edit "]').click()`;
const PRESS_ESCAPE = `document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))`;
const NO_DIALOG = `document.querySelector('[role="dialog"]') === null`;

const SCREEN = (name: string) => `document.querySelector('[data-screen="${name}"]')`;
const sidebarLink = (label: string) =>
  `[...document.querySelectorAll('nav a, aside a')].find((a) => a.textContent.trim() === '${label}' || a.getAttribute('aria-label') === '${label}')`;

async function showThemes(page: Page): Promise<void> {
  await page.evaluate(`window.location.hash = '#/app/themes'`);
  await pageUntil(page, `${SCREEN('ThemesPage')} !== null`);
  await page.evaluate(`window.__bench.settle(performance.now(), ${QUIET_MS})`);
}

function programsListDrawn(programId: string): string {
  return `(() => {
    const row = document.querySelector('[data-screen="ProgramsPage"] li[data-program-id="${programId}"]');
    return row !== null && /About \\d+ min/.test(row.textContent);
  })()`;
}

function builderDrawn(entries: number): string {
  return `(() => {
    const screen = ${SCREEN('ProgramBuilderPage')};
    return screen !== null && screen.querySelector('h1') !== null
      && screen.querySelector('[role="status"][aria-busy]') === null
      && screen.querySelectorAll('[data-setlist-row]').length === ${entries}
      && screen.querySelector('button[aria-label^="Add "][aria-label$=" to setlist"]') !== null;
  })()`;
}

const BUILDER_SEARCH = '#program-library-search';
const SONGS_SEARCH = '#desktop-songs-search';
const RUN_LIBRARY_SEARCH = '#run-library-search';
const PALETTE_FIELD = 'input[placeholder="Search songs, lyrics, or type a command"]';

async function measureScreens(host: RunningHost, seeded: SeededLibrary, rows: Rows): Promise<void> {
  const page = host.mainPage;
  const cdp = await page.context().newCDPSession(page);
  await page.evaluate(PAGE_PROBE);
  const programId = seeded.benchProgramId;
  const after = async (name: string) => {
    const row = rows.get(name);
    if (row) row.memory = await memory(host, cdp);
  };
  const reader = new Database(join(host.dataDir, 'quarn.db'), {
    readonly: true,
    fileMustExist: true,
  });
  const stored = reader.prepare(
    `SELECT COUNT(*) AS n FROM program_entries WHERE program_id = ? AND deleted_at IS NULL`,
  );
  const storedCount = () => (stored.get(programId) as { n: number }).n;

  try {
    for (let round = 0; round < roundsOf('programs'); round += 1) {
      await showThemes(page);
      record(
        rows,
        'programs list (from the sidebar)',
        await inPageUntil(page, `${sidebarLink('Programs')}.click()`, programsListDrawn(programId)),
      );
    }
    await after('programs list (from the sidebar)');

    for (let round = 0; round < roundsOf('programs'); round += 1) {
      await showThemes(page);
      record(
        rows,
        'programs list, then open a program in the builder',
        await inPageUntil(
          page,
          `${sidebarLink('Programs')}.click();
           await bench.until(() => (${programsListDrawn(programId)}), ${SCREEN_TIMEOUT_MS});
           document.querySelector('li[data-program-id="${programId}"] a[href$="/app/programs/${programId}"]').click()`,
          builderDrawn(BENCH_PROGRAM_ENTRIES),
        ),
      );
    }
    await after('programs list, then open a program in the builder');

    for (let round = 0; round < roundsOf('programs'); round += 1) {
      await showThemes(page);
      record(
        rows,
        'setlist builder open',
        await inPageUntil(
          page,
          `window.location.hash = '#/app/programs/${programId}'`,
          builderDrawn(BENCH_PROGRAM_ENTRIES),
        ),
      );
    }
    await after('setlist builder open');

    // "+" on the first library song, until its row is drawn and the entry stored; then
    // the row's own "Remove", until the row is gone and the entry marked removed.
    for (let round = 0; round < roundsOf('programs'); round += 1) {
      const label = await page.evaluate<string>(
        `document.querySelector('[data-screen="ProgramBuilderPage"] button[aria-label^="Add "][aria-label$=" to setlist"]:not([disabled])').getAttribute('aria-label')`,
      );
      const title = label.replace(/^Add /, '').replace(/ to setlist$/, '');
      const started = now();
      const drawn = await inPageUntil(
        page,
        `document.querySelector(${JSON.stringify(`button[aria-label="${label}"]`)}).click()`,
        `document.querySelectorAll('[data-setlist-row]').length === ${BENCH_PROGRAM_ENTRIES + 1}`,
      );
      while (storedCount() !== BENCH_PROGRAM_ENTRIES + 1) await new Promise((r) => setImmediate(r));
      record(rows, 'builder "+" add (row drawn and stored)', {
        ms: Math.max(now() - started, drawn.ms),
        calls: await page.evaluate<number>('window.__bench.calls'),
      });
      await page
        .getByRole('button', { name: `More actions for ${title}`, exact: true })
        .click({ timeout: SCREEN_TIMEOUT_MS });
      const menuItem = page.getByRole('menuitem', { name: 'Remove', exact: true });
      await menuItem.waitFor({ timeout: SCREEN_TIMEOUT_MS });
      const removeStarted = now();
      const removed = await inPageUntil(
        page,
        `[...document.querySelectorAll('[role="menuitem"]')].find((item) => item.textContent.trim() === 'Remove').click()`,
        `document.querySelectorAll('[data-setlist-row]').length === ${BENCH_PROGRAM_ENTRIES}`,
      );
      while (storedCount() !== BENCH_PROGRAM_ENTRIES) await new Promise((r) => setImmediate(r));
      record(rows, 'builder remove (row gone and stored)', {
        ms: Math.max(now() - removeStarted, removed.ms),
        calls: await page.evaluate<number>('window.__bench.calls'),
      });
      await until(
        page,
        `!document.querySelector('[data-screen="ProgramBuilderPage"] button[aria-label^="Add "][disabled]')`,
        SCREEN_TIMEOUT_MS,
      );
    }
    await after('builder "+" add (row drawn and stored)');

    for (let round = 0; round < roundsOf('programs'); round += 1) {
      for (const word of SEARCH_WORDS) {
        for (const sample of await typeTimed(page, BUILDER_SEARCH, word))
          record(rows, 'builder library search, per key', sample);
        await clearField(page, BUILDER_SEARCH);
      }
    }
    await after('builder library search, per key');

    // The run deck of the same program, from the builder's "Run service".
    for (let round = 0; round < roundsOf('programs'); round += 1) {
      await page.evaluate(`window.location.hash = '#/app/programs/${programId}'`);
      await pageUntil(page, builderDrawn(BENCH_PROGRAM_ENTRIES));
      record(
        rows,
        'run deck open',
        await inPageUntil(
          page,
          `[...document.querySelectorAll('a')].find((a) => a.textContent.trim() === 'Run service').click()`,
          `document.querySelector('[data-slot="run-deck"]')?.dataset.ready === 'true'`,
        ),
      );
      // After the first round the program is still live; the deck offers to resume it.
      const resume = page.getByRole('button', { name: 'Start over' });
      if (await resume.isVisible()) {
        await resume.click();
        await resume.waitFor({ state: 'detached' });
      }
      // The deck takes its keys on the window; the link that opened it took the focus away.
      await page.evaluate(`document.activeElement?.blur()`);
      const before = await page.evaluate<string>(
        `document.querySelector('[data-slot="run-deck"]').dataset.slide + '/' + document.querySelector('[data-slot="run-deck"]').dataset.song`,
      );
      await page.evaluate('window.__bench.calls = 0');
      const started = now();
      await page.keyboard.press('ArrowRight');
      await pageUntil(
        page,
        `(() => { const deck = document.querySelector('[data-slot="run-deck"]'); return deck.dataset.slide + '/' + deck.dataset.song !== ${JSON.stringify(before)}; })()`,
      );
      record(rows, 'run deck first step', {
        ms: now() - started,
        calls: await page.evaluate<number>('window.__bench.calls'),
      });
    }
    await after('run deck first step');

    // The deck's "Add to program" sheet (the deck is still open from the rounds above):
    // opened until its first song row is drawn, then its search, key by key.
    for (let round = 0; round < roundsOf('programs'); round += 1) {
      record(
        rows,
        'run deck "Add to program" sheet open',
        await inPageUntil(
          page,
          `document.querySelector('button[aria-label="Add a song or media"]').click()`,
          `document.querySelector('[role="dialog"] ul[aria-label="Songs"] li') !== null`,
        ),
      );
      for (const word of SEARCH_WORDS) {
        for (const sample of await typeTimed(page, RUN_LIBRARY_SEARCH, word))
          record(rows, 'run deck library search, per key', sample);
        await clearField(page, RUN_LIBRARY_SEARCH);
      }
      await page.keyboard.press('Escape');
      await pageUntil(page, `document.querySelector('${RUN_LIBRARY_SEARCH}') === null`);
    }
    await after('run deck library search, per key');

    for (let round = 0; round < roundsOf('songs'); round += 1) {
      await showThemes(page);
      record(
        rows,
        'songs page',
        await inPageUntil(
          page,
          `${sidebarLink('Songs')}.click()`,
          `document.querySelector('[data-screen="SongsPage"] ul[aria-label="Songs"] li') !== null`,
        ),
      );
    }
    await after('songs page');

    for (let round = 0; round < roundsOf('songs'); round += 1) {
      for (const word of SEARCH_WORDS) {
        for (const sample of await typeTimed(page, SONGS_SEARCH, word))
          record(rows, 'songs search, per key', sample);
        await clearField(page, SONGS_SEARCH);
      }
    }
    await after('songs search, per key');

    for (let round = 0; round < roundsOf('songs'); round += 1) {
      record(
        rows,
        'open a song in the editor',
        await inPageUntil(
          page,
          OPEN_FIRST_SONG,
          `document.querySelector('[role="dialog"] textarea') !== null`,
        ),
      );
      record(rows, 'close the song editor', await inPageUntil(page, PRESS_ESCAPE, NO_DIALOG));
    }
    await after('close the song editor');

    // The row above presses Escape a frame after the lyrics field appears, while the
    // dialog is still coming in, so it holds the rest of the entry too: under a software
    // compositor the entry's frames are drawn up to a second after its animation ends.
    // This one closes the editor as a user does, after a look at it.
    for (let round = 0; round < roundsOf('songs'); round += 1) {
      await page.evaluate(OPEN_FIRST_SONG);
      await pageUntil(page, `document.querySelector('[role="dialog"] textarea') !== null`);
      await new Promise((resolve) => setTimeout(resolve, EDITOR_LOOK_MS));
      record(
        rows,
        'close the song editor, 1.5 s after it opened',
        await inPageUntil(page, PRESS_ESCAPE, NO_DIALOG),
      );
    }
    await after('close the song editor, 1.5 s after it opened');

    for (let round = 0; round < roundsOf('media'); round += 1) {
      await showThemes(page);
      record(
        rows,
        'media page',
        await inPageUntil(
          page,
          `${sidebarLink('Media')}.click()`,
          `document.querySelector('[data-screen="MediaPage"] ul[aria-label="Media"] li') !== null`,
        ),
      );
    }
    await after('media page');

    for (let round = 0; round < roundsOf('palette'); round += 1) {
      await page.keyboard.press('Control+k');
      await page.getByRole('dialog', { name: 'Command palette' }).waitFor();
      for (const word of SEARCH_WORDS) {
        for (const sample of await typeTimed(page, PALETTE_FIELD, word))
          record(rows, 'command palette search, per key', sample);
        await clearField(page, PALETTE_FIELD);
      }
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Command palette' }).waitFor({ state: 'detached' });
    }
    await after('command palette search, per key');
  } finally {
    reader.close();
    await cdp.detach().catch(() => {});
  }
}

// ---- one library ------------------------------------------------------------------

function coldStarts(appDataDir: string, rows: Rows): Promise<void> {
  return withFloorPage('quarn-scale-cold-', async ({ scratch, wrapper, pageUrl }) => {
    const bridgePort = await freePort();
    const profile = join(scratch, 'quarn-profile');
    const otherProfile = join(scratch, 'other-profile');
    const otherData = join(scratch, 'other-data');
    if (OTHER_HOST) cpSync(appDataDir, otherData, { recursive: true });
    const plainProfile = join(scratch, 'plain-profile');
    // The first start makes the profile; the ones timed come back to it, as every
    // start of the installed program after its first does.
    await quarnStart(wrapper, appDataDir, profile, bridgePort);
    if (OTHER_HOST) await quarnStart(wrapper, otherData, otherProfile, bridgePort, OTHER_HOST);
    await plainStart(wrapper, pageUrl, plainProfile);
    for (let i = 0; i < COLD_STARTS; i += 1) {
      const quarn: Start = await quarnStart(wrapper, appDataDir, profile, bridgePort);
      if (OTHER_HOST) {
        const other = await quarnStart(wrapper, otherData, otherProfile, bridgePort, OTHER_HOST);
        record(rows, 'other host: cold start → programs list drawn', {
          ms: other.total,
          calls: NaN,
        });
        record(rows, 'other host: spawn → navigation', { ms: other.toNavigation, calls: NaN });
        record(rows, 'other host: navigation → drawn', { ms: other.pageOwn, calls: NaN });
      }
      const plain: Start = await plainStart(wrapper, pageUrl, plainProfile);
      record(rows, 'cold start → programs list drawn', { ms: quarn.total, calls: NaN });
      record(rows, '`chromium --app` on a plain page (floor)', { ms: plain.total, calls: NaN });
      // Where the start's time went, beside the floor's: the host and browser's own start
      // until the page's navigation, then the page's own work until its first frame.
      record(rows, 'cold start: spawn → navigation', { ms: quarn.toNavigation, calls: NaN });
      record(rows, 'floor: spawn → navigation', { ms: plain.toNavigation, calls: NaN });
      record(rows, 'cold start: navigation → drawn', { ms: quarn.pageOwn, calls: NaN });
      record(rows, 'floor: navigation → drawn', { ms: plain.pageOwn, calls: NaN });
    }
  });
}

async function measureLibrary(size: LibrarySize): Promise<Rows> {
  const rows: Rows = new Map();
  const appDataDir = mkdtempSync(join(tmpdir(), 'quarn-scale-data-'));
  try {
    // The host makes and migrates quarn.db; the seed then fills it.
    const empty = await startHost({ appDataDir });
    await until(empty.mainPage, `${SCREEN('ProgramsPage')} !== null`, SCREEN_TIMEOUT_MS);
    await empty.stop();
    const seedStarted = now();
    const seeded = await seedLibrary(join(appDataDir, 'Quarn'), size);
    console.error(`${size.name}: seeded in ${((now() - seedStarted) / 1000).toFixed(1)} s`);

    if (GROUPS.has('cold')) {
      await coldStarts(appDataDir, rows);
      console.error(`${size.name}: cold starts done`);
    }

    const host = await startHost({ appDataDir });
    try {
      await host.mainPage.setViewportSize({ width: 1600, height: 1000 });
      await until(
        host.mainPage,
        `performance.getEntriesByName('${PROGRAMS_DRAWN_MARK}').length > 0`,
        SCREEN_TIMEOUT_MS,
      );
      await measureScreens(host, seeded, rows).catch((error: unknown) => {
        // A screen too slow for the bench's patience still leaves the rows before it.
        console.error(`${size.name}: stopped early: ${String(error)}`);
      });
    } finally {
      await host.stop();
    }
  } finally {
    rmSync(appDataDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
  return rows;
}

// ---- the tables -------------------------------------------------------------------

function figure(row: Row | undefined): string {
  if (row === undefined || row.samples.length === 0) return '—';
  const ms = row.samples.map((s) => s.ms);
  const calls = row.samples.map((s) => s.calls).filter((c) => !Number.isNaN(c));
  const base = `${percentile(ms, 0.5).toFixed(0)} / ${percentile(ms, 0.95).toFixed(0)}`;
  return calls.length === 0 ? base : `${base} (${percentile(calls, 0.5)})`;
}

function memoryText(row: Row | undefined): string {
  const m = row?.memory;
  if (!m) return '—';
  return `${m.liveHeapMiB.toFixed(0)} (${m.heapMiB.toFixed(0)}) / ${m.hostRssMiB.toFixed(0)} / ${m.browserRssMiB.toFixed(0)}`;
}

function printLibrary(size: LibrarySize, rows: Rows): void {
  console.log(`\n### ${size.name}\n`);
  console.log(
    '| screen | median / p95 ms (bridge calls) | JS heap MiB live (before GC) / host RSS / browser RSS |',
  );
  console.log('|---|---|---|');
  for (const [name, row] of rows) console.log(`| ${name} | ${figure(row)} | ${memoryText(row)} |`);
}

function printSideBySide(results: { size: LibrarySize; rows: Rows }[]): void {
  const names = [...new Set(results.flatMap(({ rows }) => [...rows.keys()]))];
  const middle = results.find(({ size }) => size.songs === 1_000)?.rows;
  const largest = results.find(({ size }) => size.songs === 10_000)?.rows;
  console.log('\n### side by side (median / p95 ms (bridge calls))\n');
  console.log(`| screen | ${results.map(({ size }) => size.name).join(' | ')} | 10k ÷ 1k |`);
  console.log(`|---|${results.map(() => '---|').join('')}---|`);
  for (const name of names) {
    const median = (rows: Rows | undefined) => {
      const row = rows?.get(name);
      return row
        ? percentile(
            row.samples.map((s) => s.ms),
            0.5,
          )
        : NaN;
    };
    const ratio = median(largest) / median(middle);
    console.log(
      `| ${name} | ${results.map(({ rows }) => figure(rows.get(name))).join(' | ')} | ${Number.isFinite(ratio) ? `${ratio.toFixed(1)}×` : '—'} |`,
    );
  }
}

const results: { size: LibrarySize; rows: Rows }[] = [];
for (const index of SIZES) {
  const size = LIBRARY_SIZES[index];
  if (size === undefined) throw new Error(`no library size ${index}`);
  const rows = await measureLibrary(size);
  printLibrary(size, rows);
  results.push({ size, rows });
}
printSideBySide(results);
