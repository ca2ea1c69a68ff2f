// A new user's whole road through the setlist builder, in the real host and
// through the page alone: from an empty library to a program with a song typed
// in on the builder, played on the run deck and the audience window. Then a
// duplicate made from the programs list opens on the copy's own entries.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { builderLoaded, chooseNew, runService, setlistShows } from './builder-pages';
import { startHost, type RunningHost } from './harness';
import { audienceShows, deckAt, openAudienceWindow } from './run-deck-pages';
import { hostSql, until } from './shell';

let host: RunningHost;
let page: Page;
let sql: ReturnType<typeof hostSql>;
let programId = '';

const VERSE_ONE = 'Morning has broken\nLike the first morning';
const VERSE_TWO = 'Blackbird has spoken\nLike the first bird';

const builderId = () => /^#\/app\/programs\/([0-9a-f-]{36})$/.exec(new URL(page.url()).hash)?.[1];

interface StoredEntry {
  entry_id: string;
  song_id: string;
  title: string;
  lyrics: string;
  position: number;
}

/** The program's live entries in order, each with the song it names. */
function storedEntries(id: string): Promise<StoredEntry[]> {
  return sql<StoredEntry>(
    `SELECT e.id AS entry_id, s.id AS song_id, s.title, s.lyrics, e.position
     FROM program_entries e JOIN songs s ON s.id = e.song_id
     WHERE e.program_id = $1 AND e.deleted_at IS NULL
     ORDER BY e.position`,
    [id],
  );
}

beforeAll(async () => {
  host = await startHost();
  page = host.mainPage;
  sql = hostSql(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  await until(page, `document.querySelector('[data-screen="ProgramsPage"]') !== null`, 30_000);
}, 90_000);

afterAll(async () => {
  await host?.stop();
});

describe('a new user fills a program on the builder and plays it', () => {
  it('creates a program, writes a song in it, and the run deck and audience show its first slide', async () => {
    expect(await sql('SELECT id FROM songs')).toEqual([]);
    expect(await sql('SELECT id FROM programs')).toEqual([]);

    await page.getByRole('button', { name: 'New program' }).first().click();
    const create = page.getByRole('dialog', { name: 'New program' });
    await create.getByLabel('Title').fill('First Sunday');
    await create.getByRole('button', { name: 'Create' }).click();
    await until(page, `/^#\\/app\\/programs\\/[0-9a-f-]{36}$/.test(location.hash)`);
    programId = builderId()!;
    await builderLoaded(page);
    await page.getByRole('heading', { level: 1, name: 'First Sunday' }).waitFor();
    await page.getByText('This setlist is empty').waitFor();

    await chooseNew(page, 'New song');
    const wizard = page.getByRole('dialog', { name: 'New song' });
    await wizard.getByRole('combobox', { name: 'Search songs' }).fill('Morning Hymn');
    await wizard.getByRole('button', { name: 'Search' }).click();
    // Online or not, the lookup offers the way to type the song in.
    await wizard
      .getByRole('button', { name: 'Add song manually' })
      .first()
      .click({ timeout: 30_000 });
    expect(await wizard.getByLabel('Title').inputValue()).toBe('Morning Hymn');
    await wizard.getByRole('button', { name: 'Continue' }).click();
    await wizard.getByLabel('Lyrics').fill(`${VERSE_ONE}\n\n${VERSE_TWO}`);
    await wizard.getByRole('button', { name: 'Save and add' }).click();
    await wizard.waitFor({ state: 'detached' });

    await setlistShows(page, ['Morning Hymn']);
    const songs = await sql<{ id: string; title: string; lyrics: string }>(
      'SELECT id, title, lyrics FROM songs WHERE deleted_at IS NULL',
    );
    expect(songs.map(({ title, lyrics }) => [title, lyrics])).toEqual([
      ['Morning Hymn', `${VERSE_ONE}\n\n${VERSE_TWO}`],
    ]);
    expect(
      (await storedEntries(programId)).map(({ song_id, position }) => [song_id, position]),
    ).toEqual([[songs[0]!.id, 0]]);
    // The song left the library list: it is in the setlist now.
    expect(await page.getByRole('button', { name: 'Add Morning Hymn to setlist' }).count()).toBe(0);

    // The deck's script was fetched while the builder sat idle, before "Run service".
    await until(
      page,
      `performance.getEntriesByType('resource').some((entry) => /\\/run-deck-page-[^/]+\\.js$/.test(entry.name))`,
    );
    await runService(page, programId);
    await deckAt(page, 0, 0);
    const live = page.getByRole('region', { name: 'Live' });
    await until(
      page,
      `(document.querySelector('section[aria-label="Live"]')?.textContent ?? '').includes('Morning has broken')`,
    );
    expect(await live.textContent()).not.toContain('Blackbird has spoken');

    const output = await openAudienceWindow(host.browser, page);
    await audienceShows(output, 'Morning has broken');
    await audienceShows(output, 'Like the first morning');
    expect(
      await output.evaluate(
        () => document.querySelector('main[aria-label="Projection output"]')?.textContent ?? '',
      ),
    ).not.toContain('Blackbird');
  });

  it('duplicates the program from the list and lands on the copy with its entries', async () => {
    await page.evaluate(() => {
      window.location.hash = '#/app';
    });
    await page.getByRole('button', { name: 'Actions for First Sunday', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Duplicate' }).click();
    await until(
      page,
      `/^#\\/app\\/programs\\/[0-9a-f-]{36}$/.test(location.hash) && !location.hash.includes(${JSON.stringify(programId)})`,
    );
    const copyId = builderId()!;
    await builderLoaded(page);
    await page.getByRole('heading', { level: 1, name: 'First Sunday copy' }).waitFor();
    await setlistShows(page, ['Morning Hymn']);

    const [original] = await storedEntries(programId);
    const copied = await storedEntries(copyId);
    // Its own entry row, naming the same song.
    const named = ({ song_id, title, lyrics, position }: StoredEntry) => ({
      song_id,
      title,
      lyrics,
      position,
    });
    expect(copied.map(named)).toEqual([named(original!)]);
    expect(copied[0]!.entry_id).not.toBe(original!.entry_id);
  });
});
