// Custom slide decks in the real host: a deck made from a template in the
// slides library, pictures added by paste and by drop, stored below media/
// by the host and shown again after a reload and in the audience window.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningHost } from './harness';
import { openSlides, PICTURE, playDeckLive, startOnSlides } from './slides-host';
import { eventually, inPage, until } from './shell';

let host: RunningHost;
let page: Page;
let deckId = '';

interface StoredScene {
  elements: { type: string; text?: string; image?: { path: string; src: string } }[];
}

function storedDeck(): { title: string; scenes: StoredScene[]; updated_at: string } {
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    const row = db
      .prepare('SELECT title, scenes, updated_at FROM slide_decks WHERE id = ?')
      .get(deckId) as {
      title: string;
      scenes: string;
      updated_at: string;
    };
    return { ...row, scenes: JSON.parse(row.scenes) as StoredScene[] };
  } finally {
    db.close();
  }
}

/** A new deck from the Welcome template, open in the editor with its two texts. */
async function openWelcomeDeck() {
  await openSlides(page);
  await page.getByRole('button', { name: 'From a template' }).click();
  const dialog = page.getByRole('dialog', { name: 'New slides' });
  await dialog.getByRole('button', { name: /Welcome/ }).click();
  await dialog.getByRole('button', { name: 'Create and edit' }).click();
  await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 2`);
}

const itemCount = () => page.locator('[data-slot="stage-item"]').count();

beforeAll(async () => {
  host = await startOnSlides();
  page = host.mainPage;
});

afterAll(async () => {
  await host?.stop();
});

describe('slide decks', () => {
  it('creates a deck from the Sermon template with its name as the title', async () => {
    await until(page, `document.body.innerText.includes('Create your first slide deck')`);
    await page.getByRole('button', { name: 'From a template' }).click();
    const dialog = page.getByRole('dialog', { name: 'New slides' });
    await dialog.getByRole('button', { name: /Sermon point/ }).click();
    await dialog.getByRole('button', { name: 'Create and edit' }).click();
    await until(
      page,
      `document.querySelector('[data-screen="SlideDeckEditorPage"] [data-slot="slide-stage"]')`,
    );
    deckId = /#\/app\/slides\/([0-9a-f-]{36})/.exec(page.url())![1]!;
    expect(await page.getByLabel('Deck title').inputValue()).toBe('Sermon point');
    expect(await itemCount()).toBe(3);
    expect(storedDeck().title).toBe('Sermon point');
  });

  it('adds a pasted and a dropped picture, saves them below media/ and shows them after a reload', async () => {
    await inPage(
      page,
      `${PICTURE}
      window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));`,
    );
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 4`);
    const stage = (await page.locator('[data-slot="stage-items"]').boundingBox())!;
    await inPage(
      page,
      `${PICTURE}
       const target = document.querySelector('[data-slot="slide-stage"]');
       const at = { clientX: arg.x, clientY: arg.y, bubbles: true, cancelable: true, dataTransfer: data };
       target.dispatchEvent(new DragEvent('dragover', at));
       target.dispatchEvent(new DragEvent('drop', at));`,
      { x: stage.x + stage.width * 0.25, y: stage.y + stage.height * 0.25 },
    );
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 5`);
    await page.keyboard.press('Control+s');
    await until(page, `document.querySelector('[role="status"]')?.textContent === 'Saved'`);

    const images = storedDeck().scenes[0]!.elements.filter((element) => element.type === 'image');
    expect(images).toHaveLength(2);
    for (const image of images) {
      expect(image.image!.src).toBe('');
      expect(image.image!.path).toMatch(
        new RegExp(`^00000000-0000-4000-8000-000000000001/${deckId}/s-[0-9a-f-]{36}\\.png$`),
      );
      expect(existsSync(join(host.dataDir, 'media', 'slides', image.image!.path))).toBe(true);
    }
    // The dropped picture is centred on the drop point, the pasted one on the stage.
    const dropped = storedDeck().scenes[0]!.elements[4] as unknown as { x: number; w: number };
    expect(dropped.x + dropped.w / 2).toBeCloseTo(25, 0);

    await page.reload();
    await until(
      page,
      `document.querySelectorAll('[data-slot="scene-element"] img, [data-slot="slide-stage"] img').length >= 2`,
    );
    await until(
      page,
      `[...document.querySelectorAll('[data-slot="slide-stage"] img')].filter((img) => img.complete && img.naturalWidth === 64).length === 2`,
    );
  });

  it('refuses a 31st item and a picture of the wrong type with their messages', async () => {
    for (let count = 5; count < 30; count++)
      await page.getByRole('button', { name: 'Text', exact: true }).click();
    await page.keyboard.press('Escape');
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 30`);
    await page.locator('main').click({ position: { x: 2, y: 2 } });
    await page.getByRole('button', { name: 'Text', exact: true }).click();
    await until(
      page,
      `document.querySelector('[role="status"]')?.textContent === 'A slide holds up to 30 items'`,
    );
    await inPage(
      page,
      `const data = new DataTransfer();
      data.items.add(new File(['x'], 'notes.txt', { type: 'text/plain' }));
      window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));`,
    );
    await until(
      page,
      `document.querySelector('[role="status"]')?.textContent === 'Use a JPEG, PNG, WebP, or GIF image'`,
    );
  });

  it('restores unsaved work from the draft, and opens as saved after "Discard changes"', async () => {
    await page.reload();
    await until(page, `document.querySelector('[data-slot="slide-stage"]')`);
    // The 25 texts were never saved: the draft brings them back.
    expect(await itemCount()).toBe(30);
    await page.getByRole('link', { name: 'Back to slides' }).click();
    const prompt = page.getByRole('dialog', { name: 'Leave without saving?' });
    await prompt.getByRole('button', { name: 'Discard changes' }).click();
    await until(page, `document.querySelector('[data-screen="SlidesPage"]')`);
    await until(page, `document.body.innerText.includes('1 slide')`);
    await page.evaluate((id) => {
      window.location.hash = `#/app/slides/${id}`;
    }, deckId);
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 5`);
  });

  it('shows the picture in the audience window when the deck is live', async () => {
    const output = await playDeckLive(host, deckId);
    await until(
      output,
      `[...document.querySelectorAll('img')].filter((img) => img.src.includes('/asset/') && img.complete && img.naturalWidth === 64).length === 2`,
      20_000,
    );
  });
});

describe('a stored deck that cannot be read', () => {
  it('opens as an error instead of a blank deck, and a save writes nothing', async () => {
    const id = crypto.randomUUID();
    // A background kind this version does not know, as a newer one might store.
    const scenes = JSON.stringify([
      { id: 'scene-1', background: { type: 'pattern', name: 'dots' }, elements: [] },
    ]);
    await inPage(
      page,
      `const uri = await shell.invoke('db_uri');
       await shell.sqlLoad(uri);
       await shell.sqlExecute(uri, "INSERT INTO slide_decks (id, title, scenes, created_at, updated_at) VALUES ($1, 'From elsewhere', $2, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')", [arg.id, arg.scenes]);`,
      { id, scenes },
    );
    await page.evaluate((deck) => {
      window.location.hash = `#/app/slides/${deck}`;
    }, id);
    await until(
      page,
      `document.querySelector('[role="alert"]')?.textContent.startsWith('These slides could not be read')`,
    );
    expect(await page.locator('[data-slot="slide-stage"]').count()).toBe(0);
    await page.keyboard.press('Control+s');
    const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
    try {
      expect(db.prepare('SELECT scenes, updated_at FROM slide_decks WHERE id = ?').get(id)).toEqual(
        { scenes, updated_at: '2026-01-01T00:00:00.000Z' },
      );
    } finally {
      db.close();
    }
  });
});

describe('dragging on the stage', () => {
  const item = () => page.locator('[data-slot="stage-item"]').first();
  const left = () => item().evaluate((element) => parseFloat((element as HTMLElement).style.left));
  const edgeGuides = () => page.locator('[data-slot="snap-guide"][data-axis="x"][data-at="0"]');
  let frameWidth = 0;
  let press = { x: 0, y: 0 };

  /** Presses near the item's top-left corner and moves `fraction` of the frame across. */
  async function dragBy(fraction: number) {
    await page.mouse.move(press.x, press.y);
    await page.mouse.down();
    await page.mouse.move(press.x + (frameWidth * fraction) / 2, press.y, { steps: 4 });
    await page.mouse.move(press.x + frameWidth * fraction, press.y, { steps: 4 });
  }

  beforeAll(async () => {
    await openWelcomeDeck();
    frameWidth = (await page.locator('[data-slot="stage-items"]').boundingBox())!.width;
    const box = (await item().boundingBox())!;
    press = { x: box.x + 4, y: box.y + 4 };
  });

  it('takes a press that travels under 3 px as a click: selected, unmoved, nothing to undo', async () => {
    await page.mouse.move(press.x, press.y);
    await page.mouse.down();
    await page.mouse.move(press.x + 2, press.y);
    await page.mouse.up();
    await until(page, `document.querySelector('[data-slot="stage-item"][data-selected]')`);
    expect(await left()).toBe(10);
    expect(await page.getByRole('button', { name: 'Undo (Ctrl+Z)' }).isDisabled()).toBe(true);
  });

  it('snaps the left edge to the stage edge with a guide, and one undo takes the drag back', async () => {
    // The Welcome text's left edge at 10 % comes to 0.3 %, within 6 px of 0.
    await dragBy(-0.097);
    await until(
      page,
      `document.querySelector('[data-slot="snap-guide"][data-axis="x"][data-at="0"]')`,
    );
    await page.mouse.up();
    expect(await edgeGuides().count()).toBe(0);
    expect(await left()).toBe(0);
    await page.keyboard.press('Control+z');
    await until(
      page,
      `parseFloat(document.querySelector('[data-slot="stage-item"]').style.left) === 10`,
    );
    expect(await page.getByRole('button', { name: 'Undo (Ctrl+Z)' }).isDisabled()).toBe(true);
  });

  it('moves without snapping while Alt is held', async () => {
    await page.keyboard.down('Alt');
    await dragBy(-0.097);
    await page.mouse.up();
    await page.keyboard.up('Alt');
    const moved = await left();
    expect(moved).toBeGreaterThan(0);
    expect(moved).toBeLessThan(1);
    expect(await edgeGuides().count()).toBe(0);
    // Saved, so the next block leaves this deck without the unsaved-work prompt.
    await page.keyboard.press('Control+s');
    await until(page, `document.querySelector('[role="status"]')?.textContent === 'Saved'`);
  });
});

describe('editor keys', () => {
  interface KeyState {
    items: number;
    x: number | null;
    y: number | null;
    /** Left edges of the three front items. */
    front: number[];
    slides: number;
    current: number;
    editing: boolean;
    /** The inspector's "Size slider" and "Darken" values, null where not shown. */
    size: number | null;
    dim: number | null;
    status: string;
    /** Whether the editor took the last key (it prevents the default of every key it handles). */
    prevented: boolean | null;
  }

  const readState = () =>
    page.evaluate<KeyState>(`(() => {
      const items = [...document.querySelectorAll('[data-slot="stage-item"]')];
      const selected = items.find((item) => item.hasAttribute('data-selected'));
      const thumbs = [...document.querySelectorAll('[data-slot="slide-thumb"]')];
      const slider = (name) => {
        const thumb = document.querySelector('[role="slider"][aria-label="' + name + '"]');
        return thumb ? Number(thumb.getAttribute('aria-valuenow')) : null;
      };
      return {
        items: items.length,
        x: selected ? parseFloat(selected.style.left) : null,
        y: selected ? parseFloat(selected.style.top) : null,
        front: items.slice(-3).map((item) => parseFloat(item.style.left)),
        slides: thumbs.length,
        current: thumbs.findIndex((thumb) => thumb.hasAttribute('data-current')),
        editing: document.activeElement?.getAttribute('aria-label') === 'Slide text',
        size: slider('Size slider'),
        dim: slider('Darken'),
        status: document.querySelector('[role="status"]')?.textContent ?? '',
        prevented: window.lastKeyPrevented ?? null,
      };
    })()`);

  /**
   * A key to press, an item to click, the title field or a slider to focus, focus
   * to drop, the add-slide menu to open, a picture to paste, a button to click, or
   * Ctrl+Z pressed until the state matches (at most `most` times).
   */
  type Step =
    | string
    | { select: number }
    | { focus: 'title' }
    | { slider: string }
    | { blur: true }
    | { open: 'slide menu' }
    | { paste: 'picture' }
    | { click: string }
    | { undoUntil: Partial<KeyState>; most: number };
  const BLUR: Step = { blur: true };
  const TITLE: Step = { focus: 'title' };
  const MENU: Step = { open: 'slide menu' };

  const matches = (state: KeyState, expected: Partial<KeyState>) =>
    Object.entries(expected).every(
      ([key, want]) => JSON.stringify(state[key as keyof KeyState]) === JSON.stringify(want),
    );

  async function perform(step: Step) {
    if (typeof step === 'string') await page.keyboard.press(step);
    // Near the top-left corner: a copy 2 % further right and down may cover the middle.
    else if ('select' in step)
      await page
        .locator('[data-slot="stage-item"]')
        .nth(step.select)
        .click({ position: { x: 4, y: 4 } });
    else if ('focus' in step) await page.getByLabel('Deck title').focus();
    else if ('slider' in step) await page.getByRole('slider', { name: step.slider }).focus();
    else if ('blur' in step) await page.evaluate(`document.activeElement?.blur()`);
    else if ('paste' in step) {
      // The editor leaves a paste to an open menu, and a closing menu stays in
      // the page until its exit animation ends.
      await until(page, `!document.querySelector('[role="menu"], [role="dialog"]')`);
      await inPage(
        page,
        `${PICTURE}
        window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));`,
      );
    } else if ('click' in step) await page.getByRole('button', { name: step.click }).click();
    else if ('undoUntil' in step) {
      for (let press = 0; press < step.most; press++) {
        await page.keyboard.press('Control+z');
        if (matches(await readState(), step.undoUntil)) return;
      }
    } else {
      await page.getByRole('button', { name: 'Add slide' }).click();
      await until(page, `document.querySelector('[role="menu"]')`);
    }
  }

  beforeAll(async () => {
    await openWelcomeDeck();
    // Registered after the editor's own window listener, so it sees the outcome.
    await page.evaluate(`window.addEventListener('keydown', (event) => {
      window.lastKeyPrevented = event.defaultPrevented;
    })`);
  });

  // Each row acts on what the rows above left: the Welcome slide's two texts,
  // the first at x 10, y 28.
  const rows: [string, Step[], Partial<KeyState>][] = [
    ['an arrow nudges by 0.5 %', [{ select: 0 }, 'ArrowRight'], { x: 10.5, y: 28 }],
    ['Shift and an arrow nudge by 5 %', ['Shift+ArrowDown'], { x: 10.5, y: 33 }],
    ['Ctrl+D duplicates the selected item', ['Control+d'], { items: 3, slides: 1 }],
    ['Ctrl+Z undoes', ['Control+z'], { items: 2 }],
    ['Ctrl+Shift+Z redoes', ['Control+Shift+z'], { items: 3 }],
    ['Ctrl+Y redoes', ['Control+z', 'Control+y'], { items: 3 }],
    ['Delete removes the selected item', ['Delete'], { items: 2, x: null }],
    ['Backspace removes the selected item', [{ select: 1 }, 'Backspace'], { items: 1 }],
    ['Ctrl+Z brings both back', ['Control+z', 'Control+z'], { items: 3 }],
    ['Enter edits the selected text', [{ select: 0 }, 'Enter'], { editing: true }],
    [
      'Escape ends editing, then clears the selection',
      ['Escape', 'Escape'],
      { editing: false, x: null },
    ],
    ['Ctrl+D with nothing selected duplicates the slide', ['Control+d'], { slides: 2, current: 1 }],
    ['Page Up goes to the slide before', ['PageUp'], { current: 0 }],
    ['Down goes to the next slide', ['ArrowDown'], { current: 1 }],
    ['Up goes back', ['ArrowUp'], { current: 0 }],
    ['Page Down goes forward', ['PageDown'], { current: 1, items: 3 }],
    [
      'a copied item pastes at 2 % further each time',
      [{ select: 0 }, 'Control+c', 'Control+v', 'Control+v', 'Control+v'],
      { items: 6, front: [12.5, 14.5, 16.5] },
    ],
    [
      'a nudge of the pasted copy stops at 200 %',
      Array<string>(45).fill('Shift+ArrowRight'),
      { x: 200 },
    ],
    // The copy keeps the Welcome text's size of 180.
    [
      'the Size slider takes arrows, Home and End, and the item stays put',
      [{ slider: 'Size slider' }, 'ArrowLeft', 'End', 'ArrowLeft'],
      { size: 399, x: 200, items: 6 },
    ],
    ['Ctrl+Z on the slider is left to it', ['Home', 'Control+z'], { size: 12, x: 200 }],
    // Changes within 1.2 s of each other are one step, and a loaded machine may
    // space the four out further; either way undo brings back the size alone.
    [
      'undo away from the slider takes back the size changes, not the nudges',
      [BLUR, { undoUntil: { size: 180 }, most: 4 }],
      { size: 180, x: 200, items: 6 },
    ],
    [
      'keys in a field are left to the field',
      [TITLE, 'Delete', 'Control+z'],
      { items: 6, prevented: false },
    ],
    [
      'Ctrl+S saves while typing in a field',
      [TITLE, 'Control+s'],
      { status: 'Saved', prevented: true },
    ],
    [
      'Ctrl+S does nothing while a menu is open',
      ['Escape', MENU, 'Control+s'],
      { prevented: false },
    ],
    ['a pasted picture is selected', ['Escape', { paste: 'picture' }], { items: 7, dim: null }],
    [
      'used as background it shows Darken at 0',
      [{ click: 'Use as background' }],
      { items: 6, x: null, dim: 0 },
    ],
    [
      'the Darken slider takes Up and Page Up, which stay on this slide',
      [{ slider: 'Darken' }, 'ArrowUp', 'PageUp', 'End'],
      { dim: 80, current: 1 },
    ],
    [
      'away from the slider Up goes to the slide before',
      [BLUR, 'ArrowUp'],
      { current: 0, dim: null },
    ],
  ];

  it.each(rows)('%s', async (_case, steps, expected) => {
    for (const step of steps) await perform(step);
    const state: KeyState = await eventually(
      readState,
      (value) => matches(value, expected),
      `${_case}: ${JSON.stringify(expected)}`,
    ).catch(async (thrown: unknown) => {
      throw new Error(`${String(thrown)}; state ${JSON.stringify(await readState())}`);
    });
    expect(state).toMatchObject(expected);
  });
});
