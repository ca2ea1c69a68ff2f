// The new-song wizard and the song editor in the real host: a song written in
// the wizard lands in quarn.db, and an edit survives a reload through its
// draft before it is saved.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { eventually, inPage, until } from './shell';

const PAGE = 'e2e/fixtures/song-editor.html';
const LYRICS = 'Verse 1\nAmazing grace how sweet the sound\n\nChorus\nMy chains are gone';

interface SongRow {
  id: string;
  title: string;
  artist: string | null;
  lyrics: string;
  theme_id: string | null;
  tempo: number | null;
  bpm: number | null;
  sync_dirty: number;
  updated_at: string;
}

let fixture: FixtureHost | undefined;
let host: RunningHost;
let page: Page;
let songId = '';

async function songRows(): Promise<SongRow[]> {
  return inPage<SongRow[]>(
    host.mainPage,
    `const db = await shell.invoke('db_uri');
     await shell.sqlLoad(db);
     return await shell.sqlSelect(db,
       'SELECT id, title, artist, lyrics, theme_id, tempo, bpm, sync_dirty, updated_at FROM songs WHERE deleted_at IS NULL');`,
  );
}

const draftKey = () => `quarn-editor-draft:song:${songId}`;

beforeAll(async () => {
  fixture = await startFixtureHost([PAGE]);
  host = fixture.host;
  await until(host.mainPage, `document.querySelector('[data-screen]')`);
  page = host.mainPage;
  await page.goto(`${host.bridgeOrigin}/${PAGE}`);
});

afterAll(async () => {
  await fixture?.stop();
});

describe('song forms in the host', () => {
  it('writes a new song from the wizard into quarn.db', async () => {
    expect(await songRows()).toEqual([]);
    await page.getByLabel('Title').fill('  Amazing Grace ');
    await page.getByLabel('Artist').fill('John Newton');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('Lyrics').fill(LYRICS);
    await page.getByLabel('Tempo').fill('88');
    await page.getByRole('button', { name: 'Theme for Amazing Grace: No theme' }).click();
    await page.getByRole('menuitem', { name: 'Navy' }).click();
    await page.getByRole('button', { name: 'Save song' }).click();
    await until(page, `document.querySelector('main')?.dataset.created`);

    const rows = await songRows();
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({
      title: 'Amazing Grace',
      artist: 'John Newton',
      lyrics: LYRICS,
      theme_id: 'theme-navy',
      tempo: 88,
      bpm: null,
      sync_dirty: 1,
    });
    songId = rows[0]!.id;
    expect(await page.evaluate(() => document.querySelector('main')?.dataset.created)).toBe(songId);
  });

  it('keeps an unsaved edit across a reload, then saves it and drops the draft', async () => {
    await page.goto(`${host.bridgeOrigin}/${PAGE}?song=${songId}`);
    await until(page, `document.querySelector('main')?.dataset.restored === 'false'`);
    await page.getByLabel('Lyrics').fill(`${LYRICS}\nI have been set free`);
    await until(page, `localStorage.getItem(${JSON.stringify(draftKey())})?.includes('set free')`);

    await page.reload();
    await until(page, `document.querySelector('main')?.dataset.restored === 'true'`);
    expect(await page.getByLabel('Lyrics').inputValue()).toBe(`${LYRICS}\nI have been set free`);
    expect((await songRows())[0]!.lyrics).toBe(LYRICS);

    await page.getByRole('button', { name: 'Save changes' }).click();
    await until(page, `document.querySelector('main')?.dataset.saves === '1'`);
    const [row] = await songRows();
    expect(row).toMatchObject({ lyrics: `${LYRICS}\nI have been set free`, tempo: 88 });
    expect(await page.evaluate(`localStorage.getItem(${JSON.stringify(draftKey())})`)).toBeNull();
  });

  it("shows every slide whole in the wizard's All grid", async () => {
    const verse = (n: number) =>
      [
        `Verse ${n}`,
        ...Array.from({ length: 6 }, (_, line) => `Line ${line + 1} of verse ${n}`),
      ].join('\n');
    await page.goto(`${host.bridgeOrigin}/${PAGE}`);
    await page.getByLabel('Title').fill('Six Lines');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('Lyrics').fill(`${verse(1)}\n\n${verse(2)}`);
    await page.getByRole('button', { name: 'All', exact: true }).click();
    await until(page, `document.querySelectorAll('[aria-label="All slides"] li').length === 2`);
    // The fit settles on the thumbnails' real size and fonts: wait until every
    // slide fits, and show the last overflow when none ever does.
    await page.evaluate(() => document.fonts.ready);
    const overflow = () =>
      page.evaluate(() =>
        [...document.querySelectorAll('[aria-label="All slides"] li')].map((item) => {
          const stage = item.querySelector('[data-slot="lyric-stage"]')!.getBoundingClientRect();
          const lines = item.querySelector('.quarn-lyric-inner')!.getBoundingClientRect();
          return {
            top: Math.floor(Math.max(0, stage.top - lines.top)),
            bottom: Math.floor(Math.max(0, lines.bottom - stage.bottom)),
            left: Math.floor(Math.max(0, stage.left - lines.left)),
            right: Math.floor(Math.max(0, lines.right - stage.right)),
          };
        }),
      );
    const whole = { top: 0, bottom: 0, left: 0, right: 0 };
    const fits = (sides: (typeof whole)[]) =>
      sides.length === 2 && sides.every((side) => Object.values(side).every((v) => v === 0));
    const settled = await eventually(overflow, fits, 'every slide fitting whole').catch(overflow);
    expect(settled).toEqual([whole, whole]);
  });
});
