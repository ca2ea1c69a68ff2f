// Editing songs from the run deck in the real host, with the audience output
// window open: a slide's lyrics fixed during the service reach the audience
// at once, a fix for a slide whose song is no longer live is refused, the
// song editor's save redraws the live song, a new
// song that was saved but could not join the program joins it on the retry
// without a second copy, and a full program refuses a new song before one is
// created. The library is counted in quarn.db itself.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startHost, type RunningHost } from './harness';
import {
  AUDIENCE_TEXT,
  DECK_SLOT,
  audienceShows as showsOnAudience,
  deckAt as deckStandsAt,
  openAudienceWindow,
} from './run-deck-pages';
import { hostSql, until } from './shell';
import { typeInNewSong } from './new-song-wizard';

const SUNDAY = '5d0c2a4e-8f61-4b3a-9e27-1c6f0a8b2d51';
const FULL = '5d0c2a4e-8f61-4b3a-9e27-1c6f0a8b2d52';
const GRACE = '6a1f0c3e-2b4d-4e8f-9a71-0c2d4e6f8a21';
const DOXOLOGY = '6a1f0c3e-2b4d-4e8f-9a71-0c2d4e6f8a22';
const AT = '2026-01-01T00:00:00.000Z';

let host: RunningHost;
let page: Page;
let output: Page;
let sql: ReturnType<typeof hostSql>;

const deckSlot = DECK_SLOT;
const audience = AUDIENCE_TEXT;
const audienceShows = (text: string) => showsOnAudience(output, text);
const deckAt = (song: number, slide: number) => deckStandsAt(page, song, slide);
const noDialog = () => until(page, `document.querySelector('[role="dialog"]') === null`);

async function songsTitled(title: string): Promise<number> {
  const rows = await sql<{ n: number }>(
    'SELECT COUNT(*) AS n FROM songs WHERE title = $1 AND deleted_at IS NULL',
    [title],
  );
  return rows[0]!.n;
}

async function entriesOf(programId: string): Promise<number> {
  const rows = await sql<{ n: number }>(
    'SELECT COUNT(*) AS n FROM program_entries WHERE program_id = $1 AND deleted_at IS NULL',
    [programId],
  );
  return rows[0]!.n;
}

async function openRun(programId: string): Promise<void> {
  await page.evaluate(`location.hash = '#/app/programs/${programId}/run'`);
  await until(page, `${deckSlot}?.dataset.ready === 'true'`, 30_000);
}

/** Opens "New song" from the add sheet and fills the wizard with a typed-in song. */
async function writeNewSong(title: string, lyrics: string): Promise<void> {
  await page.getByRole('button', { name: 'Add a song or media' }).click();
  const sheet = page.getByRole('dialog', { name: 'Add to program' });
  await sheet.getByRole('button', { name: 'New song' }).click();
  await typeInNewSong(page.getByRole('dialog', { name: 'New song' }), title, lyrics);
}

beforeAll(async () => {
  host = await startHost();
  page = host.mainPage;
  sql = hostSql(page);
  await until(page, 'window.__QUARN_SHELL__ !== undefined');
  for (const [id, title] of [
    [SUNDAY, 'Sunday'],
    [FULL, 'Full house'],
  ])
    await sql(
      `INSERT INTO programs (id, title, sync_dirty, created_at, updated_at) VALUES ($1, $2, 0, $3, $3)`,
      [id, title, AT],
    );
  for (const [id, title, lyrics] of [
    [GRACE, 'Grace', 'Grace one\n\nGrace two\n\nGrace three'],
    [DOXOLOGY, 'Doxology', 'Praise God\n\nAll blessings flow'],
  ])
    await sql(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ($1, $2, $3, $4, $4)`,
      [id, title, lyrics, AT],
    );
  const entries: [string, number, string][] = [
    [SUNDAY, 0, GRACE],
    [SUNDAY, 1, DOXOLOGY],
    ...Array.from({ length: 40 }, (_, n): [string, number, string] => [FULL, n, GRACE]),
  ];
  for (const [n, [programId, position, songId]] of entries.entries())
    await sql(
      `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at)
       VALUES ($1, $2, $3, $4, $5, $5)`,
      [`7b2e0d4f-3c5e-4f90-8b82-${String(n).padStart(12, '0')}`, programId, position, songId, AT],
    );

  await openRun(SUNDAY);
  output = await openAudienceWindow(host.browser, page);
}, 180_000);

afterAll(async () => {
  await host?.stop();
});

describe('editing songs from the run deck', () => {
  it('puts a mended slide on the audience window and into the library', async () => {
    await page.locator('[data-slot="run-deck"]').click({ position: { x: 600, y: 30 } });
    await page.keyboard.press('ArrowRight');
    await deckAt(0, 1);
    await audienceShows('Grace two');

    await page.getByRole('button', { name: 'Edit slide 2 lyrics' }).click();
    const dialog = page.getByRole('dialog', { name: 'Edit slide 2' });
    expect(await dialog.getByLabel('Slide lyrics').inputValue()).toBe('Grace two');
    await dialog.getByLabel('Slide lyrics').fill('Grace two, mended\nand a second line');
    await dialog.getByRole('button', { name: 'Save slide' }).click();
    await noDialog();

    await audienceShows('Grace two, mended');
    await audienceShows('and a second line');
    // The deck's own cards and the strip's thumbnail show the mended slide too.
    for (const shown of [
      page.locator('[data-slot="live-frame"]', { hasText: 'Grace two, mended' }),
      page.getByRole('button', { name: '2 Slide 2', exact: true }).filter({
        hasText: 'and a second line',
      }),
    ])
      await shown.waitFor({ timeout: 10_000 });
    const [stored] = await sql<{ lyrics: string }>('SELECT lyrics FROM songs WHERE id = $1', [
      GRACE,
    ]);
    expect(stored!.lyrics).toBe('Grace one\n\nGrace two, mended\nand a second line\n\nGrace three');
    // The show did not move.
    expect(await page.evaluate(`${deckSlot}.dataset.slide`)).toBe('1');
  });

  it('refuses a slide fix once the live song moved on underneath the dialog', async () => {
    await page.getByRole('button', { name: 'Edit slide 3 lyrics' }).click();
    const dialog = page.getByRole('dialog', { name: 'Edit slide 3' });
    await dialog.getByLabel('Slide lyrics').fill('Grace three, too late');
    // A step made elsewhere (as a phone's) moves the show to the next song; like every
    // write of the live row it stamps its time, which the audience orders rows by.
    await sql(
      'UPDATE present_live SET song_index = 1, slide_index = 0, updated_at = $1 WHERE id = 1',
      [new Date().toISOString()],
    );
    await deckAt(1, 0);
    await audienceShows('Praise God');

    await dialog.getByRole('button', { name: 'Save slide' }).click();
    await until(
      page,
      `document.querySelector('[role="dialog"] [role="alert"]')?.textContent === 'That song is no longer current'`,
    );
    const [stored] = await sql<{ lyrics: string }>('SELECT lyrics FROM songs WHERE id = $1', [
      GRACE,
    ]);
    expect(stored!.lyrics).toContain('Grace three');
    expect(stored!.lyrics).not.toContain('too late');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await noDialog();
    expect(await output.evaluate(audience)).toContain('Praise God');
  });

  it('adds a saved song whose add failed on the retry, without a second copy', async () => {
    await writeNewSong('Late hymn', 'Late one\n\nLate two');
    // The program goes away out of band, so the add after the save fails.
    await sql('UPDATE programs SET deleted_at = $1 WHERE id = $2', [AT, SUNDAY]);
    const wizard = page.getByRole('dialog', { name: 'New song' });
    await wizard.getByRole('button', { name: 'Save and add' }).click();
    await until(
      page,
      `document.querySelector('[role="dialog"] [role="alert"]')?.textContent.startsWith('Saved to your library, but it could not be added: Program not found. Press Save and add to try again')`,
    );
    expect(await songsTitled('Late hymn')).toBe(1);
    expect(await entriesOf(SUNDAY)).toBe(2);

    await sql('UPDATE programs SET deleted_at = NULL WHERE id = $1', [SUNDAY]);
    await wizard.getByRole('button', { name: 'Save and add' }).click();
    await noDialog();
    await until(
      page,
      `[...document.querySelectorAll('[data-slot="setlist-row"]')].some((row) => row.textContent.includes('Late hymn'))`,
    );
    expect(await songsTitled('Late hymn')).toBe(1);
    expect(await entriesOf(SUNDAY)).toBe(3);
    // The show stayed on the song that was live.
    await deckAt(1, 0);
    expect(await output.evaluate(audience)).toContain('Praise God');
  });

  it('saves the current song from the setup menu and the audience window redraws it', async () => {
    await page.getByRole('button', { name: 'Setup' }).click();
    await page.getByRole('menuitem', { name: /Edit current song/ }).click();
    const editor = page.getByRole('dialog', { name: 'Edit song' });
    expect(await editor.getByLabel('Title').inputValue()).toBe('Doxology');
    await editor.getByLabel('Lyrics').fill('Praise God above\n\nAll blessings flow');
    await editor.getByRole('button', { name: 'Save changes' }).click();
    await noDialog();
    await audienceShows('Praise God above');
    const [stored] = await sql<{ lyrics: string }>('SELECT lyrics FROM songs WHERE id = $1', [
      DOXOLOGY,
    ]);
    expect(stored!.lyrics).toBe('Praise God above\n\nAll blessings flow');
    await deckAt(1, 0);
  });

  it('refuses a new song for a program of 40 entries before creating it', async () => {
    await openRun(FULL);
    await writeNewSong('One too many', 'Never added');
    await page
      .getByRole('dialog', { name: 'New song' })
      .getByRole('button', { name: 'Save and add' })
      .click();
    await until(
      page,
      `document.querySelector('[role="dialog"] [role="alert"]')?.textContent === 'This program is full'`,
    );
    expect(await songsTitled('One too many')).toBe(0);
    expect(await entriesOf(FULL)).toBe(40);
  });
});
