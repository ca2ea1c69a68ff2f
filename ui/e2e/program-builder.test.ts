// The setlist builder in the real host: a program filled from the library
// through the page alone. After every action the rows on screen are the
// program that came back, and quarn.db (read by a read-only connection of
// its own) holds the same entries in the same order.
import { randomUUID } from 'node:crypto';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  chooseNew,
  openBuilder as openBuilderPage,
  runService,
  setlistShows,
  setlistTitles,
} from './builder-pages';
import { startHost, type RunningHost } from './harness';
import { typeInNewSong } from './new-song-wizard';
import { until } from './shell';
import { picShape, pptx, slideXml, textShape, xfrm } from '../library/slides/testing/pptx-writer';

let host: RunningHost;
let page: Page;
let programId = '';
let fullProgramId = '';
const songIds = new Map<string, string>();
const audioId = randomUUID();

const LIBRARY = ['Amazing Grace', 'Doxology', 'Holy Holy', 'Be Thou My Vision', 'Psalm 23'];

interface EntryRow {
  title: string;
  tag_label: string | null;
  audio_override: string | null;
}

function readDb<T>(read: (db: Database.Database) => T): T {
  const db = new Database(join(host.dataDir, 'quarn.db'), { readonly: true, fileMustExist: true });
  try {
    return read(db);
  } finally {
    db.close();
  }
}

/** The program's visible entries in order, with the title of what each names. */
function storedEntries(id = programId): EntryRow[] {
  return readDb(
    (db) =>
      db
        .prepare(
          `SELECT COALESCE(s.title, m.title, d.title) AS title, e.tag_label, e.audio_override
           FROM program_entries e
           LEFT JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
           LEFT JOIN media_items m ON m.id = e.media_id AND m.deleted_at IS NULL
           LEFT JOIN slide_decks d ON d.id = e.slide_deck_id AND d.deleted_at IS NULL
           WHERE e.program_id = ? AND e.deleted_at IS NULL
           ORDER BY e.position`,
        )
        .all(id) as EntryRow[],
  );
}

const storedTitles = (id = programId) => storedEntries(id).map((row) => row.title);

const screenTitles = () => setlistTitles(page);

/** Waits until the screen shows `titles` (all rows shown), then checks quarn.db agrees. */
async function expectSetlist(titles: string[], id = programId): Promise<void> {
  await setlistShows(page, titles);
  expect(storedTitles(id)).toEqual(titles);
}

const row = (title: string): Locator =>
  page.locator(`[data-setlist-row][aria-label$=". ${title}"]`);

async function entryAction(title: string, action: string): Promise<void> {
  await page.getByRole('button', { name: `More actions for ${title}`, exact: true }).click();
  await page.getByRole('menuitem', { name: action, exact: true }).click();
}

async function idle(): Promise<void> {
  // No action is pending: the "+" buttons are enabled again.
  await until(
    page,
    `![...document.querySelectorAll('button[aria-label^="Add "]')].some((b) => b.disabled)`,
  );
}

const openBuilder = (id: string) => openBuilderPage(page, id);

function seedLibrary(): void {
  const now = new Date().toISOString();
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    const song = db.prepare(
      `INSERT INTO songs (id, title, lyrics, tempo, created_at, updated_at) VALUES (?, ?, ?, 72, ?, ?)`,
    );
    for (const title of LIBRARY) {
      const id = randomUUID();
      songIds.set(title, id);
      song.run(id, title, `${title} line one\n\n${title} line two`, now, now);
    }
    mkdirSync(join(host.dataDir, 'media', 'a1'), { recursive: true });
    writeFileSync(join(host.dataDir, 'media', 'a1', 'organ.mp3'), 'not really mp3');
    db.prepare(
      `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
       VALUES (?, 'Organ', 'audio', 'a1/organ.mp3', 'audio/mpeg', ?, ?)`,
    ).run(audioId, now, now);
    // A program already at the limit of 40 entries.
    fullProgramId = randomUUID();
    db.prepare(
      `INSERT INTO programs (id, title, created_at, updated_at) VALUES (?, 'Full house', ?, ?)`,
    ).run(fullProgramId, now, now);
    const entry = db.prepare(
      `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)`,
    );
    for (let position = 0; position < 40; position += 1)
      entry.run(randomUUID(), fullProgramId, position, songIds.get('Psalm 23'), now, now);
  } finally {
    db.close();
  }
}

/** An empty program written straight to quarn.db; its id. */
function insertProgram(title: string): string {
  const id = randomUUID();
  const now = new Date().toISOString();
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    db.prepare(`INSERT INTO programs (id, title, created_at, updated_at) VALUES (?, ?, ?, ?)`).run(
      id,
      title,
      now,
      now,
    );
  } finally {
    db.close();
  }
  return id;
}

const mediaFiles = () =>
  readdirSync(join(host.dataDir, 'media'), { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => entry.name)
    .sort();

// The smallest PNG: one transparent pixel.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
  'base64',
);

beforeAll(async () => {
  host = await startHost();
  page = host.mainPage;
  await page.setViewportSize({ width: 1280, height: 900 });
  await until(page, `document.querySelector('[data-screen="ProgramsPage"]') !== null`, 30_000);
  seedLibrary();
}, 90_000);

afterAll(async () => {
  await host?.stop();
});

describe('the setlist builder', () => {
  it('a new program is filled by +, by a drop between rows, by Alt+Arrow moves and by an upload', async () => {
    await page.getByRole('button', { name: 'New program' }).first().click();
    const create = page.getByRole('dialog', { name: 'New program' });
    await create.getByLabel('Title').fill('Sunday');
    await create.getByRole('button', { name: 'Create' }).click();
    await until(page, `/^#\\/app\\/programs\\/[0-9a-f-]{36}$/.test(location.hash)`);
    programId = /programs\/([0-9a-f-]{36})/.exec(page.url())![1]!;

    await page.getByText('This setlist is empty').waitFor();
    expect(await page.getByRole('button', { name: 'Run service' }).isDisabled()).toBe(true);
    await page.getByText('Add songs to run').waitFor();

    for (const [title, shown] of [
      ['Amazing Grace', ['Amazing Grace']],
      ['Doxology', ['Amazing Grace', 'Doxology']],
      ['Holy Holy', ['Amazing Grace', 'Doxology', 'Holy Holy']],
    ] as const) {
      await page.getByRole('button', { name: `Add ${title} to setlist` }).click();
      await expectSetlist([...shown]);
    }
    // What the setlist holds leaves the library list.
    expect(await page.getByRole('button', { name: 'Add Doxology to setlist' }).count()).toBe(0);
    await page.getByText('3 songs already in this setlist are hidden.').waitFor();

    // A line of lyrics finds its song through the host's index, and only it.
    const search = page.locator('#program-library-search');
    await search.fill('alm 23 LINE two');
    await page.getByRole('button', { name: 'Add Psalm 23 to setlist' }).waitFor();
    expect(
      await page.getByRole('button', { name: 'Add Be Thou My Vision to setlist' }).count(),
    ).toBe(0);
    await search.fill('');
    await page.getByRole('button', { name: 'Add Be Thou My Vision to setlist' }).waitFor();

    // A drop between the first and second rows lands second.
    await page
      .locator('li', { hasText: 'Be Thou My Vision' })
      .filter({ has: page.getByRole('button', { name: 'Add Be Thou My Vision to setlist' }) })
      .dragTo(row('Doxology'), { targetPosition: { x: 40, y: 3 } });
    await expectSetlist(['Amazing Grace', 'Be Thou My Vision', 'Doxology', 'Holy Holy']);

    for (const [title, key, order] of [
      [
        'Amazing Grace',
        'Alt+ArrowDown',
        ['Be Thou My Vision', 'Amazing Grace', 'Doxology', 'Holy Holy'],
      ],
      ['Holy Holy', 'Alt+ArrowUp', ['Be Thou My Vision', 'Amazing Grace', 'Holy Holy', 'Doxology']],
      [
        'Be Thou My Vision',
        'Alt+ArrowUp',
        ['Be Thou My Vision', 'Amazing Grace', 'Holy Holy', 'Doxology'],
      ],
    ] as const) {
      await idle();
      await row(title).focus();
      await page.keyboard.press(key);
      await expectSetlist([...order]);
    }

    // Upload media: a refused type writes nothing; a picture becomes an entry.
    const filesBefore = mediaFiles();
    const input = page.getByTestId('add-media-input');
    await input.setInputFiles({
      name: 'notes.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from('x'),
    });
    await page
      .getByText('Use a picture (JPEG, PNG, WebP or GIF) or a video (MP4 or WebM).')
      .waitFor();
    expect(mediaFiles()).toEqual(filesBefore);
    await input.setInputFiles({ name: 'cross.png', mimeType: 'image/png', buffer: PNG });
    await expectSetlist(['Be Thou My Vision', 'Amazing Grace', 'Holy Holy', 'Doxology', 'cross']);
    expect(mediaFiles()).toEqual([...filesBefore, 'cross.png'].sort());
    await page.getByText('5 entries · 8 slides · 1 media').waitFor();
  });

  it('moves skip rows a tag filter hides; a bulk removal with a hidden selected row comes back by Undo', async () => {
    for (const title of ['Be Thou My Vision', 'Holy Holy']) {
      await idle();
      await entryAction(title, 'Add tag');
      const dialog = page.getByRole('dialog', { name: 'Setlist tag' });
      await dialog.getByLabel('Label').fill('Praise');
      await dialog.getByRole('radio', { name: 'Green' }).click();
      await dialog.getByRole('button', { name: 'Save tag' }).click();
      await dialog.waitFor({ state: 'detached' });
    }
    expect(storedEntries().map((entry) => entry.tag_label)).toEqual([
      'Praise',
      null,
      'Praise',
      null,
      null,
    ]);

    const tags = page.getByRole('list', { name: 'Tags used in this setlist' });
    await tags.getByRole('button', { name: /Praise/ }).click();
    await until(page, `document.querySelectorAll('[data-setlist-row]').length === 2`);
    expect(await screenTitles()).toEqual(['Be Thou My Vision', 'Holy Holy']);
    await entryAction('Be Thou My Vision', 'Move down');
    await until(
      page,
      `document.querySelector('[data-setlist-row]')?.getAttribute('aria-label') === '2. Holy Holy'`,
    );
    expect(storedTitles()).toEqual([
      'Amazing Grace',
      'Holy Holy',
      'Be Thou My Vision',
      'Doxology',
      'cross',
    ]);
    await page
      .getByRole('status')
      .filter({ hasText: 'Moved Be Thou My Vision down to position 3' })
      .waitFor();

    // Select three with nothing hidden, then hide one of them.
    await tags.getByRole('button', { name: /^All/ }).click();
    await page.getByRole('button', { name: 'Select', exact: true }).click();
    for (const title of ['Amazing Grace', 'Holy Holy', 'Be Thou My Vision'])
      await page.getByRole('checkbox', { name: `Select ${title}` }).click();
    await tags.getByRole('button', { name: /Praise/ }).click();
    await page
      .getByText('1 selected entry is hidden by the tag filter and will not be removed.')
      .waitFor();
    await page.getByRole('button', { name: 'Remove (2)' }).click();
    const question = page.getByRole('dialog', { name: 'Remove 2 entries from this program?' });
    await question.getByRole('button', { name: 'Remove 2' }).click();
    await page.getByText('Removed 2 entries from this setlist.').waitFor();
    expect(storedTitles()).toEqual(['Amazing Grace', 'Doxology', 'cross']);
    // Focus went to Undo.
    await until(page, `document.activeElement?.textContent === 'Undo'`);

    await page.getByRole('button', { name: 'Undo', exact: true }).click();
    await page.getByText('Removed 2 entries from this setlist.').waitFor({ state: 'detached' });
    expect(storedEntries().map((entry) => [entry.title, entry.tag_label])).toEqual([
      ['Amazing Grace', null],
      ['Holy Holy', 'Praise'],
      ['Be Thou My Vision', 'Praise'],
      ['Doxology', null],
      ['cross', null],
    ]);
    await tags.getByRole('button', { name: /^All/ }).click();
    await expectSetlist(['Amazing Grace', 'Holy Holy', 'Be Thou My Vision', 'Doxology', 'cross']);
  });

  it('keeps the per-entry background audio, or the song default', async () => {
    const cases: [string, boolean, (stored: string | null) => void][] = [
      [
        'an override of its own',
        false,
        (stored) => expect(JSON.parse(stored!)).toMatchObject({ enabled: true, mediaId: audioId }),
      ],
      ['back to the song default', true, (stored) => expect(stored).toBeNull()],
    ];
    for (const [, useDefault, check] of cases) {
      await idle();
      await entryAction('Doxology', 'Background audio…');
      const dialog = page.getByRole('dialog', { name: 'Background audio' });
      const songDefault = dialog.getByRole('switch', { name: 'Use song library default' });
      const playing = dialog.getByRole('switch', { name: 'Play background audio for this song' });
      if (useDefault) {
        await songDefault.click();
        expect(await playing.count()).toBe(0);
      } else {
        // On the song default only that switch shows.
        expect(await playing.count()).toBe(0);
        await songDefault.click();
        await playing.click();
        await dialog.getByLabel('From media library').selectOption({ label: 'Organ' });
      }
      await dialog.getByRole('button', { name: 'Save' }).click();
      await dialog.waitFor({ state: 'detached' });
      check(storedEntries()[3]!.audio_override);
    }
  });

  it('renames within 1 to 200 characters', async () => {
    await page.getByRole('button', { name: 'Rename Sunday' }).click();
    const field = page.locator('#program-title');
    expect(await field.getAttribute('maxlength')).toBe('200');
    await field.fill('');
    await page.keyboard.insertText('x'.repeat(201));
    expect((await field.inputValue()).length).toBe(200);
    await field.fill('   ');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Title must be 1 to 200 characters').waitFor();
    await field.fill('  Sunday Service ');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByRole('heading', { name: 'Sunday Service' }).waitFor();
    expect(
      readDb((db) => db.prepare('SELECT title FROM programs WHERE id = ?').get(programId)),
    ).toEqual({
      title: 'Sunday Service',
    });
  });

  it('switches layouts at 1024 px', async () => {
    for (const [width, wide] of [
      [1023, false],
      [1024, true],
    ] as const) {
      await page.setViewportSize({ width, height: 900 });
      const narrow = page.getByRole('tablist', { name: 'Setlist or library' });
      const side = page.getByRole('region', { name: 'Add to setlist' });
      if (wide) {
        await page.getByRole('region', { name: 'Setlist', exact: true }).waitFor();
        await side.waitFor();
        expect(await narrow.count()).toBe(0);
      } else {
        await narrow.waitFor();
        expect(await side.count()).toBe(0);
        await page.getByRole('tab', { name: /Add from library/ }).click();
        await side.waitFor();
        await page.getByRole('tab', { name: /Setlist/ }).click();
      }
    }
    await page.setViewportSize({ width: 1280, height: 900 });
  });

  it('refuses a 41st entry', async () => {
    await openBuilder(fullProgramId);
    await page.getByRole('button', { name: 'Add Amazing Grace to setlist' }).click();
    await page.getByRole('alert').filter({ hasText: 'This program is full.' }).waitFor();
    expect(storedTitles(fullProgramId)).toHaveLength(40);
    expect(await page.locator('[data-setlist-row]').count()).toBe(40);
  });

  it('holds the undo note while hovered, and lets it go 15 s after', async () => {
    await openBuilder(programId);
    await page.clock.install();
    await page.getByRole('button', { name: 'Select', exact: true }).click();
    await page.getByRole('checkbox', { name: 'Select cross' }).click();
    await page.getByRole('button', { name: 'Remove (1)' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Remove 1' }).click();
    const note = page.getByText('Removed 1 entry from this setlist.');
    await note.waitFor();
    // The note holds the focus at first; hand it back to the page.
    await page.locator('h1').click();
    await note.hover();
    await page.clock.runFor(20_000);
    expect(await note.count()).toBe(1);
    await page.mouse.move(5, 5);
    await page.clock.runFor(14_000);
    expect(await note.count()).toBe(1);
    await page.clock.runFor(1_500);
    await note.waitFor({ state: 'detached' });
    expect(storedTitles()).toEqual(['Amazing Grace', 'Holy Holy', 'Be Thou My Vision', 'Doxology']);
  });

  it('plays what was added: the run deck opens and steps through it', async () => {
    await runService(page, programId);
    const at = (song: number, slide: number) =>
      until(
        page,
        `(() => { const d = document.querySelector('[data-slot="run-deck"]'); return d?.dataset.song === '${song}' && d?.dataset.slide === '${slide}'; })()`,
      );
    for (const [song, slide] of [
      [0, 1],
      [1, 0],
      [1, 1],
    ] as const) {
      await page.getByRole('button', { name: 'Next slide', exact: true }).click();
      await at(song, slide);
    }
    // The deck stores each step in the live row; the last one lands shortly after.
    const live = () =>
      readDb((db) =>
        db
          .prepare('SELECT program_id, song_index, slide_index FROM present_live WHERE id = 1')
          .get(),
      );
    const deadline = Date.now() + 10_000;
    while (
      Date.now() < deadline &&
      JSON.stringify(live()) !==
        JSON.stringify({ program_id: programId, song_index: 1, slide_index: 1 })
    )
      await new Promise((resolve) => setTimeout(resolve, 100));
    expect(live()).toEqual({ program_id: programId, song_index: 1, slide_index: 1 });
  });

  it('adds slides: a new deck joins the setlist and opens in its editor', async () => {
    const deckProgramId = insertProgram('Deck night');
    await openBuilder(deckProgramId);
    await chooseNew(page, 'Add slides');
    const dialog = page.getByRole('dialog', { name: 'New slides' });
    await dialog
      .getByText('Pick a starting layout. The slides join this setlist and open in the editor.')
      .waitFor();
    await dialog.getByLabel('Title').fill('Welcome deck');
    await dialog.getByRole('button', { name: 'Create, add, and edit' }).click();

    await until(page, `/^#\\/app\\/slides\\/[0-9a-f-]{36}\\?program=/.test(location.hash)`);
    const deckId = /slides\/([0-9a-f-]{36})/.exec(page.url())![1]!;
    expect(page.url()).toContain(`?program=${deckProgramId}`);
    expect(
      readDb((db) =>
        db
          .prepare(
            `SELECT d.id, d.title FROM program_entries e JOIN slide_decks d ON d.id = e.slide_deck_id
             WHERE e.program_id = ? AND e.deleted_at IS NULL`,
          )
          .all(deckProgramId),
      ),
    ).toEqual([{ id: deckId, title: 'Welcome deck' }]);

    await openBuilder(deckProgramId);
    await row('Welcome deck').waitFor();
    expect(await page.locator('[data-setlist-row]').count()).toBe(1);
    expect(storedTitles(deckProgramId)).toEqual(['Welcome deck']);
  });

  it('uploads a PowerPoint file: the imported deck joins the setlist', async () => {
    const pptxProgramId = insertProgram('Harvest night');
    await openBuilder(pptxProgramId);
    const file = pptx(
      {
        slides: {
          1: slideXml(textShape('Harvest thanksgiving')),
          2: slideXml(picShape('rPic', xfrm(0, 0, 12_192_000, 6_858_000))),
        },
        rels: { 2: { rPic: '../media/image1.png' } },
        media: { 'ppt/media/image1.png': new Uint8Array(PNG) },
      },
      'Harvest.pptx',
    );
    await page.getByTestId('add-media-input').setInputFiles({
      name: 'Harvest.pptx',
      mimeType: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
      buffer: Buffer.from(await file.arrayBuffer()),
    });
    await page.getByText('“Harvest” added to Slides (2 slides).').waitFor({ timeout: 30_000 });
    await expectSetlist(['Harvest'], pptxProgramId);
    const decks = readDb(
      (db) =>
        db
          .prepare(
            `SELECT id, scenes FROM slide_decks WHERE title = 'Harvest' AND deleted_at IS NULL`,
          )
          .all() as { id: string; scenes: string }[],
    );
    expect(decks).toHaveLength(1);
    expect(JSON.parse(decks[0]!.scenes)).toHaveLength(2);
    expect(
      readDb((db) =>
        db
          .prepare(
            `SELECT slide_deck_id FROM program_entries WHERE program_id = ? AND deleted_at IS NULL`,
          )
          .all(pptxProgramId),
      ),
    ).toEqual([{ slide_deck_id: decks[0]!.id }]);
  });

  it('a new song whose track was refused is completed by the retry, not created twice', async () => {
    const retryProgramId = insertProgram('Retry night');
    await openBuilder(retryProgramId);
    await chooseNew(page, 'New song');
    const wizard = page.getByRole('dialog', { name: 'New song' });
    await typeInNewSong(wizard, 'Second Try', 'Second line one\n\nSecond line two');
    const playing = wizard.getByRole('switch', { name: 'Play background audio for this song' });
    await playing.click();
    // On, but without a track: the song can be created, its track cannot be stored.
    await wizard.getByLabel('From media library').selectOption({ label: 'Choose audio' });
    await wizard.getByRole('button', { name: 'Save and add' }).click();
    await wizard.getByText('Choose an audio file or turn background audio off').first().waitFor();
    const copies = () =>
      readDb(
        (db) =>
          db
            .prepare(`SELECT id FROM songs WHERE title = 'Second Try' AND deleted_at IS NULL`)
            .all() as { id: string }[],
      );
    expect(copies()).toHaveLength(1);
    expect(storedTitles(retryProgramId)).toEqual([]);

    // The switch still shows on, so it can be turned off; the retry finishes that song.
    expect(await playing.getAttribute('aria-checked')).toBe('true');
    await playing.click();
    await wizard.getByRole('button', { name: 'Save and add' }).click();
    await wizard.waitFor({ state: 'detached' });
    await expectSetlist(['Second Try'], retryProgramId);
    expect(copies()).toHaveLength(1);
    expect(
      readDb((db) =>
        db
          .prepare(
            `SELECT song_id FROM program_entries WHERE program_id = ? AND deleted_at IS NULL`,
          )
          .all(retryProgramId),
      ),
    ).toEqual([{ song_id: copies()[0]!.id }]);
  });
});
