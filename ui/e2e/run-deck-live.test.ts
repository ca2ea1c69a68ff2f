// The run deck from its route in the real host, with the audience output
// window open: what the audience sees after the operator's keys (and the keys
// the deck must leave alone), after a phone's HTTP Next and blackout on the
// LAN clicker (and not under the clicker pause), after a verse sent live from
// Bible mode, and after an overlay applied and hidden from the editor. The
// host runs inside a private network namespace so the clicker's loopback
// server is reachable and nothing leaves the machine.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startHostInNetns, type NamespacedHost } from './netns-host';
import {
  AUDIENCE_TEXT,
  DECK_SLOT,
  audienceShows as showsOnAudience,
  deckAt as deckStandsAt,
  openAudienceWindow,
  seedProgram,
  SUNDAY_SONGS as SONGS,
} from './run-deck-pages';
import { CLICKER_PORT, pairPhone, type PairedPhone } from './run-deck-windows';
import { until } from './shell';

const PROGRAM_ID = '5d0c2a4e-8f61-4b3a-9e27-1c6f0a8b2d41';

let host: NamespacedHost;
let page: Page;
let output: Page;

const deckSlot = DECK_SLOT;
const audience = AUDIENCE_TEXT;
// A phone's step reaches the deck at its next poll of the row; on a loaded machine that,
// and the audience's frame, can take several seconds.
const WAIT_MS = 45_000;
const audienceShows = (text: string) => showsOnAudience(output, text, WAIT_MS);
const deckAt = (song: number, slide: number) => deckStandsAt(page, song, slide, WAIT_MS);

// What the audience shows stays as it is for a while (a dropped key or event).
async function audienceStays(text: string): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 1500));
  expect(await output.evaluate(audience)).toContain(text);
}

let phone: PairedPhone | null = null;

async function pairedPhone(): Promise<PairedPhone> {
  phone ??= await pairPhone(page, host);
  return phone;
}

beforeAll(async () => {
  host = await startHostInNetns({ insidePorts: [CLICKER_PORT] });
  page = host.mainPage;
  await until(page, 'window.__QUARN_SHELL__ !== undefined');
  await seedProgram(page, { id: PROGRAM_ID, title: 'Sunday', songs: SONGS });
  await page.evaluate(`location.hash = '#/app/programs/${PROGRAM_ID}/run'`);
  await until(page, `${deckSlot}?.dataset.ready === 'true'`, 30_000);
  output = await openAudienceWindow(host.browser, page);
}, 180_000);

afterAll(async () => {
  await host?.stop();
});

describe('the run deck drives the audience window', () => {
  it('acts on its keys only when nothing else holds them', async () => {
    await page.locator('[data-slot="run-deck"]').click({ position: { x: 600, y: 30 } });
    await page.keyboard.press('ArrowRight');
    await deckAt(0, 1);
    await audienceShows('Grace two');

    // Each context: how to get into it, how to leave it.
    const held: { context: string; enter: () => Promise<void>; leave: () => Promise<void> }[] = [
      {
        context: 'shortcut list',
        enter: async () => {
          await page.keyboard.press('?');
          await until(
            page,
            `document.querySelector('[role="dialog"]')?.textContent.includes('Keyboard shortcuts')`,
          );
        },
        leave: async () => {
          await page.keyboard.press('?');
          await until(page, `document.querySelector('[role="dialog"]') === null`);
        },
      },
      {
        context: 'Share clicker dialog',
        enter: async () => {
          await page
            .getByRole('toolbar', { name: 'Share and output' })
            .getByRole('button', { name: 'Clicker' })
            .click();
          await until(
            page,
            `document.querySelector('[role="dialog"]')?.textContent.includes('Share clicker')`,
          );
        },
        leave: async () => {
          await page.keyboard.press('Escape');
          await until(page, `document.querySelector('[role="dialog"]') === null`);
        },
      },
      {
        context: 'Bible mode',
        enter: async () => {
          await page.keyboard.press('F7');
          await until(
            page,
            `document.querySelector('[data-slot="bible-toggle"]')?.getAttribute('aria-pressed') === 'true'`,
          );
        },
        leave: async () => {
          await page.locator('[data-slot="bible-toggle"]').click();
          await until(
            page,
            `document.querySelector('[data-slot="bible-toggle"]')?.getAttribute('aria-pressed') === 'false'`,
          );
        },
      },
    ];
    for (const { context, enter, leave } of held) {
      await enter();
      // (Space is left out: inside a dialog it presses the focused button, as it should.)
      for (const key of ['ArrowRight', 'b', '.']) await page.keyboard.press(key);
      await audienceStays('Grace two');
      expect(await page.evaluate(`${deckSlot}.dataset.slide`), context).toBe('1');
      expect(await page.evaluate(`${deckSlot}.dataset.status`), context).toBe('live');
      await leave();
    }
    await page.keyboard.press('ArrowLeft');
    await deckAt(0, 0);
    await audienceShows('Grace one');
  });

  it('lets a paired phone step and black out the show over HTTP, and not under the pause', async () => {
    const { post, token } = await pairedPhone();

    expect((await post('/step', { direction: 1 }, token)).status).toBe(200);
    await deckAt(0, 1);
    await audienceShows('Grace two');

    expect((await post('/blackout', { blackout: true }, token)).status).toBe(200);
    await until(
      output,
      `document.querySelector('main[aria-label="Projection output"]')?.dataset.blackout === 'true'`,
      WAIT_MS,
    );
    expect((await post('/blackout', { blackout: false }, token)).status).toBe(200);
    await until(
      output,
      `document.querySelector('main[aria-label="Projection output"]')?.dataset.blackout !== 'true'`,
      WAIT_MS,
    );
    await audienceShows('Grace two');

    await page.getByRole('button', { name: /Clickers on/ }).click();
    await until(page, `document.body.textContent.includes('Clickers paused')`);
    expect((await post('/step', { direction: 1 }, token)).status).toBe(200);
    await audienceStays('Grace two');
    expect(await page.evaluate(`${deckSlot}.dataset.slide`)).toBe('1');

    // A step sent the moment the pause is lifted counts: it is judged after the deck's
    // save of the lifted pause, however late that save lands.
    await page.getByRole('button', { name: /Clickers paused/ }).click();
    expect((await post('/step', { direction: 1 }, token)).status).toBe(200);
    await audienceShows('Grace three');
  });

  it('puts John 3:16 on the audience window from Bible mode (F7)', async () => {
    await page.locator('[data-slot="run-deck"]').click({ position: { x: 600, y: 30 } });
    await page.keyboard.press('F7');
    await page.getByRole('combobox', { name: 'Bible reference' }).fill('John 3:16');
    await until(
      page,
      `document.querySelector('[aria-label="Preview"] [data-slot="bible-live-stage"]')?.textContent.includes('loved the world')`,
    );
    await page.getByRole('button', { name: 'Send live (F5)' }).click();
    await audienceShows('For God so loved the world');
    await page.locator('[data-slot="bible-toggle"]').click();
  });

  it('shows an overlay set applied from the editor on the audience window, and hides it', async () => {
    await page
      .getByRole('toolbar', { name: 'Share and output' })
      .getByRole('button', { name: 'Overlays' })
      .click();
    await page.getByRole('button', { name: 'Text', exact: true }).click();
    await page.getByLabel('Text', { exact: true }).fill('Welcome home');
    await page.getByRole('button', { name: 'Apply 1 change' }).click();
    await audienceShows('Welcome home');
    await page.getByRole('button', { name: 'Hide on screens' }).click();
    await until(output, `!${audience}.includes('Welcome home')`);
  });
});

// Last in the file: its windows are left without their polls.
describe('a step stored by another window', () => {
  it('reaches the audience window pushed by the live-row event while neither window polls the row', async () => {
    const { post, token } = await pairedPhone();
    // A thumbnail of the strip takes the show back to the song's first slide (and off any
    // live passage).
    await page.locator('[data-slot="strip-thumb"]').first().click();
    await deckAt(0, 0);
    await audienceShows('Grace one');

    // Each window's polls (the deck's read of the row, the audience's follow read, and
    // every other timer of a second or more) are dropped when they schedule themselves
    // again; once both row polls have been dropped, only a pushed word can move the wall.
    for (const win of [page, output]) {
      await win.evaluate(`(() => {
        const schedule = window.setTimeout.bind(window);
        window.__droppedTimers = [];
        window.setTimeout = (handler, delay, ...rest) => {
          if (Number(delay) < 900) return schedule(handler, delay, ...rest);
          window.__droppedTimers.push(Number(delay));
          return 0;
        };
      })()`);
    }
    // The deck polls the row every 1000 ms (4000 ms hidden), the audience every 1000 ms
    // (2000 ms hidden).
    await until(page, `window.__droppedTimers.some((ms) => ms === 1000 || ms === 4000)`, WAIT_MS);
    await until(output, `window.__droppedTimers.some((ms) => ms === 1000 || ms === 2000)`, WAIT_MS);

    expect((await post('/step', { direction: 1 }, token)).status).toBe(200);
    await audienceShows('Grace two');
    // The deck has not taken the step in, so its present messages did not bring it.
    expect(await page.evaluate(`${deckSlot}.dataset.slide`)).toBe('0');
  });
});
