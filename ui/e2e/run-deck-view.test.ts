// The run deck screen in the real host, opened from its route in the app:
// the transport's buttons and the keys move the show, and each move lands in
// the live row of quarn.db (read by a connection of its own).
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { until } from './shell';

// The controller's fixture page only serves to seed the library through the
// window's own repositories.
const SEED_PAGE = 'e2e/fixtures/run-deck.html';

interface LiveRow {
  program_id: string | null;
  song_index: number;
  slide_index: number;
  blackout: number;
}

let fixture: FixtureHost | undefined;
let host: RunningHost;
let page: Page;
let programId = '';

function liveRow(): LiveRow | undefined {
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    return db
      .prepare(
        'SELECT program_id, song_index, slide_index, blackout FROM present_live WHERE id = 1',
      )
      .get() as LiveRow | undefined;
  } finally {
    db.close();
  }
}

async function rowBecomes(expected: Partial<LiveRow>): Promise<LiveRow | undefined> {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const row = liveRow();
    const matches =
      row !== undefined &&
      Object.entries(expected).every(([key, value]) => row[key as keyof LiveRow] === value);
    if (matches || Date.now() > deadline) return row;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const deckAt = (song: number, slide: number) =>
  until(
    page,
    `(() => { const d = document.querySelector('[data-slot="run-deck"]'); return d?.dataset.song === '${song}' && d?.dataset.slide === '${slide}'; })()`,
  );

beforeAll(async () => {
  fixture = await startFixtureHost([SEED_PAGE]);
  host = fixture.host;
  page = host.mainPage;
  await until(page, 'window.__QUARN_SHELL__ !== undefined');
  await page.goto(`${host.bridgeOrigin}/${SEED_PAGE}`);
  await until(page, `document.body.dataset.ready === 'true' && window.__runDeck !== undefined`);
  programId = await page.evaluate<string>(`(async () => {
    const { repositories } = window.__runDeck;
    const { id } = await repositories.programs.create({ title: 'Sunday', scheduledOn: null });
    const first = await repositories.songs.create({
      title: 'Amazing Grace',
      lyrics: '[Verse 1]\\nAmazing grace\\n\\nThat saved a wretch\\n\\n[Chorus]\\nI once was lost',
    });
    const second = await repositories.songs.create({ title: 'Doxology', lyrics: 'Praise God\\n\\nfrom whom all blessings flow' });
    await repositories.programs.addSong({ programId: id, songId: first.id });
    await repositories.programs.addSong({ programId: id, songId: second.id });
    return id;
  })()`);
  await page.goto(`${host.bridgeOrigin}/index.html#/app/programs/${programId}/run`);
  await until(
    page,
    `document.querySelector('[data-screen="RunDeckPage"] [data-slot="run-deck"]')?.dataset.ready === 'true'`,
    20_000,
  );
}, 180_000);

afterAll(async () => {
  await fixture?.stop();
});

describe('run deck screen in the real host', () => {
  it('opens ready on the first slide and leaves the live row alone', async () => {
    expect(await page.locator('[data-slot="deck-status"]').textContent()).toBe('READY');
    expect(await page.locator('[data-slot="live-footer"]').textContent()).toBe(
      'Amazing Grace · slide 1 of 3',
    );
    expect(await page.locator('[data-slot="strip-thumb"]').count()).toBe(3);
    expect(liveRow()?.program_id ?? null).toBeNull();
  });

  it('moves the live row with the Next button, the arrow keys and Previous', async () => {
    await page.getByRole('button', { name: 'Next slide', exact: true }).click();
    await deckAt(0, 1);
    expect(await rowBecomes({ song_index: 0, slide_index: 1 })).toMatchObject({
      program_id: programId,
      song_index: 0,
      slide_index: 1,
      blackout: 0,
    });
    await until(
      page,
      `document.querySelector('[data-slot="deck-status"]')?.textContent === 'ON AIR'`,
    );

    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await deckAt(1, 0);
    expect(await rowBecomes({ song_index: 1, slide_index: 0 })).toMatchObject({
      song_index: 1,
      slide_index: 0,
    });
    expect(await page.locator('[data-slot="live-footer"]').textContent()).toBe(
      'Doxology · slide 1 of 2',
    );

    await page.getByRole('button', { name: 'Previous', exact: true }).click();
    await deckAt(0, 2);
    expect(await rowBecomes({ song_index: 0, slide_index: 2 })).toMatchObject({ slide_index: 2 });
  });

  it('blacks the screens out from the transport and back from the live card', async () => {
    await page.getByRole('button', { name: 'Blackout', exact: true }).click();
    expect(await rowBecomes({ blackout: 1 })).toMatchObject({ blackout: 1 });
    await page
      .getByRole('region', { name: 'Live' })
      .getByRole('button', { name: 'Restore screens' })
      .click();
    expect(await rowBecomes({ blackout: 0 })).toMatchObject({ blackout: 0 });
  });

  it('jumps to a thumbnail of the strip', async () => {
    await page.getByRole('button', { name: '1 Verse 1' }).click();
    await deckAt(0, 0);
    expect(await rowBecomes({ song_index: 0, slide_index: 0 })).toMatchObject({ slide_index: 0 });
  });

  it('moves slides on Space and the arrows at once after Setup → Confidence monitor', async () => {
    await page.getByRole('button', { name: 'Setup' }).click();
    await page.getByRole('menuitem', { name: /Confidence monitor/ }).click();
    await until(page, `document.querySelector('[role="menu"]') === null`);
    await page.keyboard.press('Space');
    await deckAt(0, 1);
    await page.keyboard.press('ArrowRight');
    await deckAt(0, 2);
    await page.keyboard.press('ArrowLeft');
    await deckAt(0, 1);
    expect(await page.locator('[role="menu"]').count()).toBe(0);
    expect(await rowBecomes({ slide_index: 1 })).toMatchObject({ song_index: 0, slide_index: 1 });
  });

  it('keeps a live passage through Escape in a dialog over Bible mode, and steps it on Space', async () => {
    const passage = () => {
      const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
      try {
        const row = db.prepare('SELECT bible_live FROM present_live WHERE id = 1').get() as {
          bible_live: string | null;
        };
        return row.bible_live === null
          ? null
          : (JSON.parse(row.bible_live) as { reference: string });
      } finally {
        db.close();
      }
    };
    const passageBecomes = async (reference: string | null) => {
      const deadline = Date.now() + 10_000;
      while ((passage()?.reference ?? null) !== reference && Date.now() < deadline)
        await new Promise((resolve) => setTimeout(resolve, 100));
      return passage()?.reference ?? null;
    };
    await page.keyboard.press('F7');
    await until(page, `document.querySelector('[data-screen="bible-mode"]') !== null`);
    await page.getByRole('combobox', { name: 'Bible reference' }).fill('John 3:16');
    await until(
      page,
      `document.querySelector('[aria-label="Preview"]')?.textContent.includes('loved') === true`,
    );
    await page.getByRole('button', { name: 'Send live (F5)' }).click();
    expect(await passageBecomes('John 3:16')).toBe('John 3:16');

    // The shortcut list, by "?" and closed by Escape; the Setup menu closed by Escape.
    await page.keyboard.press('?');
    await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).waitFor();
    await page.keyboard.press('Escape');
    await until(page, `document.querySelector('[role="dialog"]') === null`);
    await page.getByRole('button', { name: 'Setup' }).click();
    await page.getByRole('menu').waitFor();
    await page.keyboard.press('Escape');
    await until(page, `document.querySelector('[role="menu"]') === null`);
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(passage()?.reference ?? null).toBe('John 3:16');

    // Space steps the passage (a slide or a verse on), as Bible mode's Next does.
    const before = JSON.stringify(passage());
    await page.keyboard.press('Space');
    const deadline = Date.now() + 10_000;
    while (JSON.stringify(passage()) === before && Date.now() < deadline)
      await new Promise((resolve) => setTimeout(resolve, 100));
    const stepped = JSON.stringify(passage()) !== before;
    expect(stepped).toBe(true);
    await page.keyboard.press('F7');
  });
});

describe('Bible mode at the usual window sizes', () => {
  it('keeps both stages and Prev and Next on screen', async () => {
    await page.locator('[data-slot="bible-toggle"]').click();
    const mode = page.locator('[data-screen="bible-mode"]');
    await mode.getByRole('combobox', { name: 'Bible reference' }).fill('Ps 23:1');
    await until(
      page,
      `!document.querySelector('[data-screen="bible-mode"] [aria-label="Preview"]')?.textContent.includes('Pick a book')`,
    );
    await mode.getByRole('button', { name: 'Send live (F5)' }).click();
    for (const size of [
      { width: 1200, height: 744 },
      { width: 1280, height: 720 },
    ]) {
      await page.setViewportSize(size);
      const boxes = await Promise.all(
        [
          mode.getByRole('region', { name: 'Preview' }),
          mode.getByRole('region', { name: 'Live' }),
          mode.getByRole('button', { name: 'Prev', exact: true }),
          mode.getByRole('button', { name: 'Next', exact: true }),
        ].map((part) => part.boundingBox()),
      );
      const shown = boxes.map(
        (box) => box !== null && box.y >= 0 && box.y + box.height <= size.height,
      );
      expect(shown, `${size.width}x${size.height}`).toEqual([true, true, true, true]);
      // The stages shrink, but stay large enough to read.
      const stage = await mode
        .getByRole('region', { name: 'Live' })
        .locator('.aspect-video')
        .boundingBox();
      expect(stage!.height).toBeGreaterThan(100);
    }
    await mode.getByRole('button', { name: 'Setlist', exact: true }).click();
  });
});
