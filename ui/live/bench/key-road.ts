// The key road shared by the live benchmarks: the probes a page gets, the clocks
// brought together, the 80-slide program and the walk that steps it while the audience
// window's frames are timed.
import type { Browser, Page } from 'playwright-core';
import { clockOffset, percentile, sleep } from '../../e2e/bench-clock';
import { openAudienceWindow } from '../../e2e/run-deck-pages';
import { inPage, until } from '../../e2e/shell';

export const SONGS = 20;
export const SLIDES_PER_SONG = 4;
export const PROGRAM_ID = '3f1d6b2a-7c4e-4a19-9b8d-2e5f0c7a1b90';

// An operator's pace: the next key comes after the show has settled.
export const SETTLE_MS = 150;

export { clockOffset, now, sleep } from '../../e2e/bench-clock';

export interface Figures {
  p50: number;
  p99: number;
  n: number;
}

export function figures(samples: number[]): Figures {
  return { p50: percentile(samples, 0.5), p99: percentile(samples, 0.99), n: samples.length };
}

// ---- probes installed in the pages ----------------------------------------------------

// The receiving page: once the wanted text is in the document, the time of the next
// animation frame (the frame that draws it) and of the change itself.
export const FRAME_PROBE = `(() => {
  const probe = { want: null, root: null, domAt: null, frameAt: null };
  window.__latency = probe;
  new MutationObserver(() => {
    if (probe.want === null || probe.domAt !== null) return;
    const root = probe.root === null ? document.body : document.querySelector(probe.root);
    if (!(root?.textContent ?? '').includes(probe.want)) return;
    probe.domAt = performance.timeOrigin + performance.now();
    requestAnimationFrame(() => { probe.frameAt = performance.timeOrigin + performance.now(); });
  }).observe(document, { subtree: true, childList: true, characterData: true });
})()`;

// The sending page: the time of every keydown as the browser stamped it.
export const KEY_PROBE = `(() => {
  window.__keys = [];
  window.addEventListener('keydown', (event) => {
    window.__keys.push({ key: event.key, at: performance.timeOrigin + event.timeStamp });
  }, true);
})()`;

export async function expectText(page: Page, text: string, root: string | null): Promise<void> {
  await page.evaluate(
    `Object.assign(window.__latency, { want: ${JSON.stringify(text)}, root: ${JSON.stringify(root)}, domAt: null, frameAt: null })`,
  );
}

/**
 * When the page drew the wanted text; null when it already showed it when the step was
 * made (it had gone back to an older stored row, so the step changed nothing there).
 */
export async function frameTimes(page: Page): Promise<{ domAt: number; frameAt: number } | null> {
  const deadline = Date.now() + 5_000;
  for (;;) {
    const probe = await page.evaluate<{
      domAt: number | null;
      frameAt: number | null;
      want: string;
      root: string | null;
    }>('window.__latency');
    if (probe.frameAt !== null && probe.domAt !== null)
      return { domAt: probe.domAt, frameAt: probe.frameAt };
    if (Date.now() > deadline) {
      const shown = await page.evaluate<string>(
        `(document.querySelector(${JSON.stringify(probe.root ?? 'body')})?.textContent ?? '')`,
      );
      if (shown.includes(probe.want)) return null;
      throw new Error(
        `"${probe.want}" never reached the page, which shows: ${shown.slice(0, 300)}`,
      );
    }
    await sleep(5);
  }
}

export async function lastKeyAt(page: Page, key: string): Promise<number> {
  const keys = await page.evaluate<{ key: string; at: number }[]>('window.__keys.splice(0)');
  const pressed = keys.filter((entry) => entry.key === key).at(-1);
  if (pressed === undefined) throw new Error(`the sending page heard no ${key}`);
  return pressed.at;
}

// ---- the program ---------------------------------------------------------------------

export const slideText = (song: number, slide: number) =>
  `Song ${String(song).padStart(2, '0')} verse ${slide + 1}`;

/** The slide texts in show order. */
export const SHOW: string[] = Array.from({ length: SONGS * SLIDES_PER_SONG }, (_, i) =>
  slideText(Math.floor(i / SLIDES_PER_SONG), i % SLIDES_PER_SONG),
);

export async function seedProgram(page: Page): Promise<void> {
  const sql = (query: string, values: unknown[]) =>
    inPage(
      page,
      `const db = await shell.invoke('db_uri');
       await shell.sqlLoad(db);
       await shell.sqlExecute(db, arg.query, arg.values);`,
      { query, values },
    );
  const at = '2026-01-01T00:00:00.000Z';
  await sql(
    `INSERT INTO programs (id, title, sync_dirty, created_at, updated_at) VALUES ($1, 'Bench', 0, $2, $2)`,
    [PROGRAM_ID, at],
  );
  for (let song = 0; song < SONGS; song += 1) {
    const hex = song.toString(16).padStart(2, '0');
    const songId = `6a1f0c3e-2b4d-4e8f-9a71-0c2d4e6f8a${hex}`;
    const lyrics = Array.from(
      { length: SLIDES_PER_SONG },
      (_, slide) => `${slideText(song, slide)}\nand a second line to sing`,
    ).join('\n\n');
    await sql(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ($1, $2, $3, $4, $4)`,
      [songId, `Hymn ${song}`, lyrics, at],
    );
    await sql(
      `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at)
       VALUES ($1, $2, $3, $4, $5, $5)`,
      [`7b2e0d4f-3c5e-4f90-8b82-1d3e5f7a9c${hex}`, PROGRAM_ID, song, songId, at],
    );
  }
}

// ---- the roads -----------------------------------------------------------------------

export interface Road {
  /** Makes the step that moves the show from `from` to `to` (indices into SHOW). */
  step(from: number, to: number): Promise<void>;
  /** When that step started, on our clock. */
  startedAt(to: number): Promise<number>;
}

/**
 * Walks the show from its first slide forward to its end and back, again and again, until
 * `steps` steps were measured (forward ones only, unless `measureBack`), then returns to
 * the first slide.
 */
export async function walk(
  road: Road,
  receiver: Page,
  root: string | null,
  steps: number,
  measureBack: boolean,
  last = SHOW.length - 1,
): Promise<{ frames: number[]; dom: number[]; stale: number }> {
  const offset = await clockOffset(receiver);
  const stale = { count: 0 };
  const frames: number[] = [];
  const dom: number[] = [];
  let at = 0;
  let direction = 1;
  while (frames.length < steps) {
    if (at + direction < 0 || at + direction > last) direction = -direction;
    const to = at + direction;
    await expectText(receiver, SHOW[to]!, root);
    await road.step(at, to);
    const seen = await frameTimes(receiver);
    const started = await road.startedAt(to);
    if (seen === null) stale.count += 1;
    else if (direction === 1 || measureBack) {
      frames.push(seen.frameAt - offset - started);
      dom.push(seen.domAt - offset - started);
    }
    at = to;
    await sleep(SETTLE_MS);
  }
  if (stale.count > 0)
    console.error(
      `${stale.count} steps found the page already showing their slide (an older stored row)`,
    );
  // Back to the first slide, unmeasured, for the next walk.
  while (at > 0) {
    await expectText(receiver, SHOW[at - 1]!, root);
    await road.step(at, at - 1);
    await frameTimes(receiver);
    at -= 1;
  }
  return { frames, dom, stale: stale.count };
}

/** A road of keys pressed in `sender`. */
export async function keyRoad(sender: Page): Promise<Road> {
  const offset = await clockOffset(sender);
  let key = '';
  return {
    step: async (from, to) => {
      key = to > from ? 'ArrowRight' : 'ArrowLeft';
      await sender.keyboard.press(key);
    },
    startedAt: async () => (await lastKeyAt(sender, key)) - offset,
  };
}

export const AUDIENCE_ROOT = 'main[aria-label="Projection output"]';

/** Opens the program's run deck and gives it the keyboard. */
export async function openRunDeck(deck: Page): Promise<void> {
  await deck.evaluate(`location.hash = '#/app/programs/${PROGRAM_ID}/run'`);
  await until(
    deck,
    `document.querySelector('[data-slot="run-deck"]')?.dataset.ready === 'true'`,
    60_000,
  );
  await deck.bringToFront();
  await deck.locator('[data-slot="run-deck"]').click({ position: { x: 600, y: 30 } });
}

/**
 * Seeds the program, opens its run deck and the audience window with their probes, and
 * makes the show live at its first slide; answers the audience window.
 */
export async function goLive(browser: Browser, deck: Page): Promise<Page> {
  await seedProgram(deck);
  await openRunDeck(deck);
  const audience = await openAudienceWindow(browser, deck);
  await until(audience, `document.querySelector('${AUDIENCE_ROOT}') !== null`, 30_000);
  await audience.evaluate(FRAME_PROBE);
  await deck.bringToFront();
  await deck.locator('[data-slot="run-deck"]').click({ position: { x: 600, y: 30 } });
  await deck.evaluate(KEY_PROBE);
  // The deck's first key publishes the program; start measuring from a live show.
  await expectText(audience, SHOW[0]!, AUDIENCE_ROOT);
  await deck.keyboard.press('ArrowRight');
  await deck.keyboard.press('ArrowLeft');
  await frameTimes(audience);
  return audience;
}
