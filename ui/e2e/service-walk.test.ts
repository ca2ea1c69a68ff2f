// A whole service walked in the real host as a new volunteer would, with the audience
// and stage windows open: the program played from the programs list, a lower third
// over the song, scripture from Bible mode kept through its dialogs and moved on with a
// clicker's keys, a blackout over the passage that leaves the audience nothing but
// black (also while the passage steps), and at the end a screen of the operator window
// that fails to load, which the audience and stage windows do not follow.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import {
  AUDIENCE_TEXT,
  DECK_SLOT,
  audienceShows as showsOnAudience,
  deckAt as deckStandsAt,
  openAudienceWindow,
  seedProgram,
  SUNDAY_SONGS as SONGS,
} from './run-deck-pages';
import { eventually, hostSql, until } from './shell';

const PROGRAM_ID = '2f6d8a1c-4b3e-4c5d-9e7f-8a0b1c2d3e41';
const CAPTION = 'Welcome, friends';

// Each step waits for what it caused, bounded generously: the machine may be loaded.
const WAIT_MS = 45_000;

let host: RunningHost;
let page: Page;
let output: Page;
let stage: Page;

const audienceShows = (text: string) => showsOnAudience(output, text, WAIT_MS);
const deckAt = (song: number, slide: number) => deckStandsAt(page, song, slide, WAIT_MS);
const area = `document.querySelector('main[aria-label="Projection output"]')`;
const stageNow = `(document.querySelector('section[aria-label="Now"]')?.textContent ?? '')`;

interface StoredLive {
  reference: string | null;
  blackout: boolean;
}

async function storedLive(): Promise<StoredLive> {
  const [row] = await hostSql(page)<{ bible_live: string | null; blackout: number }>(
    'SELECT bible_live, blackout FROM present_live WHERE id = 1',
  );
  const passage =
    row?.bible_live == null ? null : (JSON.parse(row.bible_live) as { reference: string });
  return { reference: passage?.reference ?? null, blackout: row?.blackout === 1 };
}

function liveBecomes(expected: StoredLive): Promise<StoredLive> {
  return eventually(
    storedLive,
    (live) => live.reference === expected.reference && live.blackout === expected.blackout,
    `the live row holding ${JSON.stringify(expected)}`,
    WAIT_MS,
  );
}

/**
 * What the audience sees in its area beside the black background: the text that shows
 * and the pictures drawn (stage, layers, images, videos, frames, canvases). The
 * full-screen button is left out: it is the operator's, see-through until a pointer is
 * over that window, and Xvfb's pointer may rest there.
 */
function audienceDraws(): Promise<{ text: string; drawn: number; background: string }> {
  return output.evaluate(`(() => {
    const main = ${area};
    const shows = (element) => {
      if (element.closest('.quarn-fullscreen-button') !== null) return false;
      for (let at = element; at !== null && at !== main.parentElement; at = at.parentElement) {
        const style = getComputedStyle(at);
        if (style.display === 'none' || style.visibility === 'hidden' || style.opacity === '0')
          return false;
      }
      return true;
    };
    const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
    const text = [];
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode())
      if (node.textContent.trim() !== '' && shows(node.parentElement)) text.push(node.textContent.trim());
    const drawn = [...main.querySelectorAll(
      '[data-slot="stage-frame"], [data-slot="output-layer"], img, video, iframe, canvas',
    )].filter(shows).length;
    return { text: text.join(' '), drawn, background: getComputedStyle(main).backgroundColor };
  })()`);
}

/** Near black: every channel of the area's background below 32. */
function isNearBlack(color: string): boolean {
  const channels = (color.match(/\d+(\.\d+)?/g) ?? []).slice(0, 3).map(Number);
  return channels.length === 3 && channels.every((channel) => channel < 32);
}

async function openBibleMode(): Promise<void> {
  await page.keyboard.press('F7');
  await until(page, `document.querySelector('[data-screen="bible-mode"]') !== null`, WAIT_MS);
}

async function leaveBibleMode(): Promise<void> {
  await page.keyboard.press('F7');
  await until(page, `document.querySelector('[data-screen="bible-mode"]') === null`, WAIT_MS);
}

// Nothing open, nor still playing its closing animation (it hands the focus back when it
// ends, which would close a popup opened in the meantime).
const nothingOpen = `document.querySelector('[role="dialog"], [role="menu"]') === null`;

beforeAll(async () => {
  host = await startHost();
  page = host.mainPage;
  await until(page, 'window.__QUARN_SHELL__ !== undefined');
  await seedProgram(page, { id: PROGRAM_ID, title: 'Sunday', songs: SONGS });
  // The operator's presenter clicker sends PageDown and PageUp; the settings keep them
  // as the bindings of next and previous.
  await page.evaluate(
    `localStorage.setItem('quarn-desktop-hotkeys', JSON.stringify({
      command_palette: 'Ctrl+K', blackout: 'B', next_slide: 'PageDown', prev_slide: 'PageUp',
    }))`,
  );
  // Scripture small enough that each verse of John 3 is one slide, so each step is a verse.
  await page.evaluate(`localStorage.setItem('quarn-bible-scripture-size', 's')`);
  // The programs list read the library before it was seeded.
  await page.reload();
  await until(page, 'window.__QUARN_SHELL__ !== undefined');
}, 180_000);

afterAll(async () => {
  await host?.stop();
});

describe('a service walked in the real host', () => {
  it('plays the program from the programs list onto the audience and stage windows', async () => {
    await page.getByRole('link', { name: 'Play Sunday' }).click({ timeout: WAIT_MS });
    await until(page, `${DECK_SLOT}?.dataset.ready === 'true'`, WAIT_MS);
    output = await openAudienceWindow(host.browser, page);
    await page.getByRole('button', { name: 'Setup' }).click();
    await page.getByRole('menuitem', { name: /Confidence monitor/ }).click();
    stage = await host.waitForPage('/confidence-desktop.html', WAIT_MS);
    await until(page, nothingOpen);

    await page.keyboard.press('ArrowRight');
    await deckAt(0, 1);
    await audienceShows('Grace two');
    await until(stage, `${stageNow}.includes('Grace two')`, WAIT_MS);
  });

  it('shows a lower third over the song', async () => {
    await page
      .getByRole('toolbar', { name: 'Share and output' })
      .getByRole('button', { name: 'Overlays' })
      .click();
    await page.getByRole('button', { name: 'Text', exact: true }).click();
    await page.getByLabel('Text', { exact: true }).fill(CAPTION);
    await page.getByRole('button', { name: 'Apply 1 change' }).click();
    await audienceShows(CAPTION);
    await audienceShows('Grace two');
  });

  it('sends John 3:16 from Bible mode and keeps it through every dialog closed by Escape', async () => {
    await openBibleMode();
    await page.getByRole('combobox', { name: 'Bible reference' }).fill('John 3:16');
    await until(
      page,
      `document.querySelector('[aria-label="Preview"]')?.textContent.includes('loved the world') === true`,
      WAIT_MS,
    );
    // Enter sends the preview once the reference box lets the key go.
    await page.getByRole('combobox', { name: 'Bible reference' }).blur();
    await page.keyboard.press('Enter');
    await liveBecomes({ reference: 'John 3:16', blackout: false });
    await audienceShows('For God so loved the world');
    await audienceShows(CAPTION);

    // Each dialog, menu and popup Bible mode offers, opened and closed by Escape.
    const dialogs: [string, () => Promise<void>][] = [
      ['the shortcut list', () => page.keyboard.press('?')],
      ['the Setup menu', () => page.getByRole('button', { name: 'Setup' }).click()],
      [
        'the translation picker',
        () =>
          page.locator('[data-screen="bible-mode"] button[aria-haspopup="dialog"]').first().click(),
      ],
      ['the scripture look', () => page.getByRole('button', { name: /^Scripture look:/ }).click()],
    ];
    for (const [what, open] of dialogs) {
      await open();
      await until(page, `!(${nothingOpen})`, WAIT_MS).catch(() => {
        throw new Error(`${what} did not open`);
      });
      await page.keyboard.press('Escape');
      await until(page, nothingOpen, WAIT_MS).catch(() => {
        throw new Error(`${what} did not close on Escape`);
      });
    }
    // A dialog opened from the Setup menu with Enter, and closed by Escape.
    await page.getByRole('button', { name: 'Setup' }).click();
    await page.getByRole('menuitem', { name: /Add scripture/ }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Scripture' }).waitFor();
    await page.keyboard.press('Escape');
    await until(page, nothingOpen, WAIT_MS);

    expect(await storedLive()).toEqual({ reference: 'John 3:16', blackout: false });
    await audienceShows('For God so loved the world');
  });

  it("steps the passage with a clicker's keys", async () => {
    await page.locator('[data-screen="bible-mode"] h2').click();
    const steps: [string, string, string][] = [
      ['ArrowRight', 'John 3:17', 'For God did not send His Son'],
      ['Space', 'John 3:18', 'Whoever believes in Him is not condemned'],
      ['ArrowLeft', 'John 3:17', 'For God did not send His Son'],
      ['PageDown', 'John 3:18', 'Whoever believes in Him is not condemned'],
      ['PageUp', 'John 3:17', 'For God did not send His Son'],
    ];
    for (const [key, reference, words] of steps) {
      await page.keyboard.press(key);
      await liveBecomes({ reference, blackout: false });
      await audienceShows(words);
    }
  });

  it('blacks out over the passage and its lower third, also while the passage steps', async () => {
    await leaveBibleMode();
    await page.keyboard.press('b');
    await liveBecomes({ reference: 'John 3:17', blackout: true });
    await until(output, `${area}?.dataset.blackout === 'true'`, WAIT_MS);
    const black = await audienceDraws();
    expect(black).toMatchObject({ text: '', drawn: 0 });
    expect(isNearBlack(black.background), black.background).toBe(true);

    // Next while blacked out moves the passage on behind the black.
    await openBibleMode();
    await page.locator('[data-screen="bible-mode"] h2').click();
    await page.keyboard.press('ArrowRight');
    await liveBecomes({ reference: 'John 3:18', blackout: true });
    expect(await audienceDraws()).toMatchObject({ text: '', drawn: 0 });

    await leaveBibleMode();
    await page.keyboard.press('b');
    await liveBecomes({ reference: 'John 3:18', blackout: false });
    await audienceShows('Whoever believes in Him is not condemned');
    await audienceShows(CAPTION);
  });

  it('keeps the audience and stage pictures when a screen of the operator window fails', async () => {
    const audienceBefore = await output.evaluate<string>(AUDIENCE_TEXT);
    const stageBefore = await stage.evaluate<string>(stageNow);
    expect(stageBefore).toContain('Grace two');
    await output.evaluate(`(() => {
      const schedule = window.setTimeout.bind(window);
      window.__followReads = 0;
      window.setTimeout = (handler, delay, ...rest) => {
        if (Number(delay) === 1000 || Number(delay) === 2000) window.__followReads += 1;
        return schedule(handler, delay, ...rest);
      };
    })()`);
    // The themes screen's code cannot be fetched, as after an update that removed it.
    await page.route(/\/assets\/themes-page-[^/]*\.js$/, (route) => route.abort());
    await page.evaluate(`location.hash = '#/app/themes'`);
    await page.getByRole('heading', { name: "Quarn couldn't start" }).waitFor({ timeout: WAIT_MS });

    // Both windows' pictures are checked once the audience window has read the live row
    // at least twice more since the failure (each read schedules the next one).
    await until(output, 'window.__followReads >= 2', WAIT_MS);
    expect(await output.evaluate<string>(AUDIENCE_TEXT)).toBe(audienceBefore);
    expect(await output.evaluate(`${area}?.dataset.blackout`)).not.toBe('true');
    expect(await stage.evaluate<string>(stageNow)).toBe(stageBefore);
  });
});
