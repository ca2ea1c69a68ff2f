// What the run-deck browser tests read in the real host: where the deck
// stands and what the audience window shows; opening that window from the
// deck's own toolbar, as the operator does; and a program of songs written
// into the host's database for the deck to run.
import { randomUUID } from 'node:crypto';
import type { Browser, Page } from 'playwright-core';
import { pageEndingWith } from './harness';
import { hostSql, until } from './shell';

const OUTPUT_PAGE = '/output-desktop.html';

/** The deck's element, which carries its place and status as data attributes. */
export const DECK_SLOT = `document.querySelector('[data-slot="run-deck"]')`;

/** The audience window's text, as an expression for that page. */
export const AUDIENCE_TEXT = `(document.querySelector('main[aria-label="Projection output"]')?.textContent ?? '')`;

export function audienceShows(output: Page, text: string, timeoutMs?: number): Promise<void> {
  return until(output, `${AUDIENCE_TEXT}.includes(${JSON.stringify(text)})`, timeoutMs);
}

export function deckAt(page: Page, song: number, slide: number, timeoutMs?: number): Promise<void> {
  return until(
    page,
    `${DECK_SLOT}?.dataset.song === '${song}' && ${DECK_SLOT}?.dataset.slide === '${slide}'`,
    timeoutMs,
  );
}

/** Presses "Audience output" and answers the window it opened; the deck keeps the focus. */
export async function openAudienceWindow(browser: Browser, page: Page): Promise<Page> {
  await page
    .getByRole('toolbar', { name: 'Share and output' })
    .getByRole('button', { name: 'Audience output' })
    .click();
  const deadline = Date.now() + 30_000;
  while (pageEndingWith(browser, OUTPUT_PAGE) === null) {
    if (Date.now() > deadline) throw new Error('the audience output window never opened');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const output = pageEndingWith(browser, OUTPUT_PAGE)!;
  await page.bringToFront();
  return output;
}

export interface SeededSong {
  id: string;
  title: string;
  lyrics: string;
}

/** The two songs of the run-deck walks' "Sunday": three slides, then two. */
export const SUNDAY_SONGS = [
  {
    id: '6a1f0c3e-2b4d-4e8f-9a71-0c2d4e6f8a11',
    title: 'Grace',
    lyrics: 'Grace one\n\nGrace two\n\nGrace three',
  },
  {
    id: '6a1f0c3e-2b4d-4e8f-9a71-0c2d4e6f8a12',
    title: 'Doxology',
    lyrics: 'Praise God\n\nAll blessings flow',
  },
];

/** Writes a program of these songs, in order, through the page's database handle. */
export async function seedProgram(
  page: Page,
  program: { id: string; title: string; songs: readonly SeededSong[] },
): Promise<void> {
  const sql = hostSql(page);
  const at = '2026-01-01T00:00:00.000Z';
  await sql(
    `INSERT INTO programs (id, title, sync_dirty, created_at, updated_at) VALUES ($1, $2, 0, $3, $3)`,
    [program.id, program.title, at],
  );
  for (const [position, song] of program.songs.entries()) {
    await sql(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ($1, $2, $3, $4, $4)`,
      [song.id, song.title, song.lyrics, at],
    );
    await sql(
      `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at)
       VALUES ($1, $2, $3, $4, $5, $5)`,
      [randomUUID(), program.id, position, song.id, at],
    );
  }
}
