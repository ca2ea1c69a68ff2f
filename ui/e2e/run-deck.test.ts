// The run deck controller in the real host: real key presses in the operator
// window move the show, each move reaches quarn.db through the bridge and the
// SQL plug-in, and a step made elsewhere (as a phone's) comes back to the deck
// through its poll.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { inPage, until } from './shell';

const PAGE = 'e2e/fixtures/run-deck.html';

interface LiveRow {
  program_id: string | null;
  song_index: number;
  slide_index: number;
  blackout: number;
  present_snapshot: string;
}

let fixture: FixtureHost | undefined;
let host: RunningHost;
let page: Page;
let programId = '';

function inFixture<T>(body: string, arg: unknown = null): Promise<T> {
  return page.evaluate<T>(
    `(async (arg) => { const { repositories, live, open } = window.__runDeck; ${body} })(${JSON.stringify(arg)})`,
  );
}

async function liveRow(): Promise<LiveRow> {
  const rows = await inPage<LiveRow[]>(
    page,
    `const db = await shell.invoke('db_uri');
     await shell.sqlLoad(db);
     return await shell.sqlSelect(db, 'SELECT program_id, song_index, slide_index, blackout, present_snapshot FROM present_live WHERE id = 1', []);`,
  );
  return rows[0]!;
}

async function rowAt(songIndex: number, slideIndex: number): Promise<LiveRow> {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const row = await liveRow();
    if (row.song_index === songIndex && row.slide_index === slideIndex) return row;
    if (Date.now() > deadline) return row;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const deckAt = (songIndex: number, slideIndex: number) =>
  until(
    page,
    `document.querySelector('main')?.dataset.song === '${songIndex}' && document.querySelector('main')?.dataset.slide === '${slideIndex}'`,
  );

beforeAll(async () => {
  fixture = await startFixtureHost([PAGE]);
  host = fixture.host;
  page = host.mainPage;
  await until(page, 'window.__QUARN_SHELL__ !== undefined');
  await page.goto(`${host.bridgeOrigin}/${PAGE}`);
  await until(page, `document.body.dataset.ready === 'true' && window.__runDeck !== undefined`);
  programId = await inFixture<string>(
    `const { id } = await repositories.programs.create({ title: 'Sunday', scheduledOn: null });
     const first = await repositories.songs.create({
       title: 'Amazing Grace',
       lyrics: 'Amazing grace\\nhow sweet the sound\\n\\nThat saved a wretch\\nlike me\\n\\nI once was lost',
     });
     const second = await repositories.songs.create({ title: 'Doxology', lyrics: 'Praise God\\n\\nfrom whom all blessings flow' });
     await repositories.programs.addSong({ programId: id, songId: first.id });
     await repositories.programs.addSong({ programId: id, songId: second.id });
     return id;`,
  );
  await inFixture(`await open(arg);`, programId);
  await until(page, `document.querySelector('main')?.dataset.ready === 'true'`);
}, 120_000);

afterAll(async () => {
  await fixture?.stop();
});

describe('run deck in the real host', () => {
  it('leaves the live row alone until the operator moves', async () => {
    const row = await liveRow();
    expect(row.program_id).toBeNull();
    expect(await page.locator('main').getAttribute('data-status')).toBe('ready');
  });

  it('steps with the arrow keys and the live row follows, across entries', async () => {
    await page.locator('main').click();
    await page.keyboard.press('ArrowRight');
    await deckAt(0, 1);
    expect(await rowAt(0, 1)).toMatchObject({
      program_id: programId,
      song_index: 0,
      slide_index: 1,
    });

    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await deckAt(1, 0);
    const row = await rowAt(1, 0);
    expect(row).toMatchObject({ song_index: 1, slide_index: 0, blackout: 0 });
    expect(JSON.parse(row.present_snapshot)).toMatchObject({
      title: 'Doxology',
      lines: ['Praise God'],
    });
    expect(await page.getByRole('status').textContent()).toBe('Doxology, slide 1 of 2, on air');

    await page.keyboard.press('ArrowLeft');
    await deckAt(0, 2);
    expect(await rowAt(0, 2)).toMatchObject({ song_index: 0, slide_index: 2 });
  });

  it('ignores keys typed into a field and blacks out on B', async () => {
    await page.getByLabel('Search').fill('grace');
    await page.getByLabel('Search').press('ArrowRight');
    await page.getByLabel('Search').press('b');

    // Keys reach the deck in order: had the field's "b" or arrow counted, this
    // "b" would have turned the blackout off again or the slide would have moved.
    await page.locator('main').click();
    await page.keyboard.press('b');
    await until(page, `document.querySelector('main')?.dataset.status === 'blackout'`);
    const deadline = Date.now() + 10_000;
    while ((await liveRow()).blackout !== 1 && Date.now() < deadline)
      await new Promise((resolve) => setTimeout(resolve, 100));
    expect(await liveRow()).toMatchObject({ song_index: 0, slide_index: 2, blackout: 1 });
    await page.keyboard.press('b');
    await until(page, `document.querySelector('main')?.dataset.status === 'live'`);
  });

  it('takes over a step made elsewhere within about a second', async () => {
    await inFixture(
      `return live.stepPresentLiveFn({ programId: arg, direction: 'next', clientId: 'lan-clicker' });`,
      programId,
    );
    expect(await rowAt(1, 0)).toMatchObject({ song_index: 1, slide_index: 0 });
    await until(page, `document.querySelector('main')?.dataset.song === '1'`, 5_000);
    await deckAt(1, 0);

    // The deck builds on the adopted place.
    await page.keyboard.press('ArrowRight');
    await deckAt(1, 1);
    expect(await rowAt(1, 1)).toMatchObject({ song_index: 1, slide_index: 1 });
    expect(await page.locator('main').getAttribute('data-status')).toBe('end');
  });
});
