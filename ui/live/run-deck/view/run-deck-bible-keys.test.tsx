// @vitest-environment jsdom
// Bible mode inside the real run deck screen, over the real repositories and the shipped
// book files: which keys reach the live passage while dialogs, menus and popups sit over
// it, and how the deck's next and previous keys step the passage there.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { standInWindowLayout } from '../../../app/testing/page-fixture';
import { saveHotkeys, DEFAULT_HOTKEYS } from '../../../core/hotkeys/hotkeys';
import { serveShippedBible } from '../../../library/bible/testing/shipped-fetch';
import { lyricsOf } from '../../operations/testing/cues';
import { drain, renderRunDeckScreen, stillHostDeps } from './testing/deck-screen-fixture';

let t: TestRepositories;
let programId: string;

beforeEach(async () => {
  window.localStorage.clear();
  // Two recent translations, so "b" then "2" would switch away from the current one.
  window.localStorage.setItem('quarn-bible-translation', 'bsb');
  window.localStorage.setItem('quarn-bible-recent-translations', JSON.stringify(['kjv']));
  // Small enough that each verse of John 3 is one slide, so every step moves a verse.
  window.localStorage.setItem('quarn-bible-scripture-size', 's');
  window.HTMLMediaElement.prototype.pause = () => {};
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  standInWindowLayout(() => false);
  Object.assign(window, { innerWidth: 1400, innerHeight: 900 });
  serveShippedBible();
  t = openTestRepositories();
  programId = (await t.repos.programs.create({ title: 'Sunday', scheduledOn: null })).id;
  const song = await t.repos.songs.create({ title: 'Grace', lyrics: lyricsOf(3, 'Grace') });
  await t.repos.programs.addSong({ programId, songId: song.id });
});
afterEach(() => {
  cleanup();
  t.close();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

interface StoredLive {
  reference: string | null;
  blank: boolean;
  slideIndex: number;
}

function storedLive(): StoredLive {
  const row = t.db.sqlite.prepare('SELECT bible_live FROM present_live WHERE id = 1').get() as {
    bible_live: string | null;
  };
  const passage = row.bible_live === null ? null : (JSON.parse(row.bible_live) as StoredLive);
  return {
    reference: passage?.reference ?? null,
    blank: passage?.blank === true,
    slideIndex: passage?.slideIndex ?? 0,
  };
}

// Under a modal dialog the rest of the page is hidden from assistive technology.
const liveStage = () => screen.getByRole('region', { name: 'Live', hidden: true });
const referenceBox = () => screen.getByRole('combobox', { name: 'Bible reference' });
const button = (name: string | RegExp) => screen.getByRole('button', { name });

const STEP_WAIT = { timeout: 30_000 };

function storedBlackout(): boolean {
  const row = t.db.sqlite.prepare('SELECT blackout FROM present_live WHERE id = 1').get() as {
    blackout: number;
  };
  return row.blackout === 1;
}

async function hotkey(action: string) {
  act(() => {
    window.dispatchEvent(new CustomEvent('quarn-desktop-global-hotkey', { detail: { action } }));
  });
  await drain();
}

async function press(key: string, target: Element | Window = document.activeElement ?? window) {
  fireEvent.keyDown(target, { key });
  await drain();
}

async function preview(reference: string) {
  fireEvent.change(referenceBox(), { target: { value: reference } });
  await waitFor(
    () =>
      expect(within(screen.getByRole('region', { name: 'Preview' })).queryByText(/loved/)).not.toBe(
        null,
      ),
    STEP_WAIT,
  );
}

/** The deck with Bible mode open and John 3:16 live, John 3:17 in the preview. */
// A step waits behind the live row's saves, which the search index build that Bible mode
// starts may hold for a while: on a loaded two-core machine that is seconds, so the
// waits are bounded generously (a bound, not a measure of speed).
async function openWithPassageLive() {
  renderRunDeckScreen(t, programId, stillHostDeps(t));
  await drain();
  await press('F7', window);
  await preview('John 3:16');
  await press('F5', window);
  await waitFor(() => expect(storedLive().reference).toBe('John 3:16'), STEP_WAIT);
  fireEvent.change(referenceBox(), { target: { value: 'John 3:17' } });
  await act(() => new Promise((resolve) => setTimeout(resolve, 300)));
  referenceBox().blur();
}

async function openSetupItem(item: RegExp) {
  fireEvent.keyDown(button('Setup'), { key: 'ArrowDown' });
  await drain();
  fireEvent.click(screen.getByRole('menuitem', { name: item }));
  await drain();
}

// Each opener leaves its dialog, menu or popup open and answers the element it is in.
const OPENERS: {
  what: string;
  open: () => Promise<Element>;
  closesOnEscape: boolean;
  /** Opened on a window too narrow for the side panel beside the preview. */
  narrow?: boolean;
}[] = [
  {
    what: 'the shortcut list',
    open: async () => {
      fireEvent.click(button('Keyboard shortcuts'));
      await drain();
      return screen.getByRole('dialog', { name: 'Keyboard shortcuts' });
    },
    closesOnEscape: true,
  },
  {
    what: 'the Setup menu',
    open: async () => {
      fireEvent.keyDown(button('Setup'), { key: 'ArrowDown' });
      await drain();
      return screen.getByRole('menu');
    },
    closesOnEscape: true,
  },
  {
    what: 'the look dialog',
    open: async () => {
      await openSetupItem(/Look & theme/);
      return screen.getByRole('dialog', { name: 'Look & theme' });
    },
    closesOnEscape: true,
  },
  {
    what: 'the scripture picker',
    open: async () => {
      await openSetupItem(/Add scripture/);
      return screen.getByRole('dialog', { name: 'Scripture' });
    },
    closesOnEscape: true,
  },
  {
    what: 'the add sheet',
    open: async () => {
      await openSetupItem(/Add song or media/);
      return screen.getByRole('dialog', { name: 'Add to program' });
    },
    closesOnEscape: true,
  },
  {
    what: 'the translation picker',
    open: async () => {
      fireEvent.click(button(/^BSB/));
      await drain();
      return screen.getByRole('dialog', { name: 'Choose translation' });
    },
    closesOnEscape: true,
  },
  {
    what: 'the scripture look popup',
    open: async () => {
      fireEvent.click(button(/^Scripture look:/));
      await drain();
      return screen.getByRole('dialog', { name: 'Scripture look' });
    },
    closesOnEscape: true,
  },
  {
    what: 'the Browse sheet',
    open: async () => {
      fireEvent.click(button('Browse'));
      await drain();
      return screen.getByRole('dialog', { name: 'Translations & history' });
    },
    closesOnEscape: true,
    narrow: true,
  },
];

describe('Bible mode keys in the run deck', { timeout: 180_000 }, () => {
  it.each(OPENERS)(
    'leaves the live passage alone while $what has the keys',
    async ({ open, closesOnEscape, narrow }) => {
      if (narrow === true) Object.assign(window, { innerWidth: 700 });
      await openWithPassageLive();
      const before = storedLive();
      expect(before).toEqual({ reference: 'John 3:16', blank: false, slideIndex: 0 });
      const held = await open();
      // Each key where the keyboard is: the element the dialog focused, else the page.
      for (const key of ['.', 'Enter', 'b', '2', '1', 'r', 'Backspace', 'Escape']) {
        await press(key);
        expect(storedLive(), key).toEqual(before);
        expect(within(liveStage()).queryByText(/For God so loved/), key).not.toBeNull();
      }
      expect(window.localStorage.getItem('quarn-bible-translation')).toBe('bsb');
      expect(
        screen
          .getByRole('switch', { name: 'Reference only', hidden: true })
          .getAttribute('aria-checked'),
      ).toBe('false');
      // Only the dialog reacted: Escape closed the ones that close on it.
      expect(held.isConnected && held.getAttribute('data-state') !== 'closed').toBe(
        !closesOnEscape,
      );
    },
  );

  it('toggles the shortcut list with "?" from Bible mode', async () => {
    await openWithPassageLive();
    await press('?', window);
    expect(screen.getByRole('dialog', { name: 'Keyboard shortcuts' })).toBeTruthy();
    await press('?');
    expect(screen.queryByRole('dialog', { name: 'Keyboard shortcuts' })).toBeNull();
    expect(storedLive().reference).toBe('John 3:16');
  });

  it("steps the live passage on Space, the arrows and the operator's bare bindings", async () => {
    saveHotkeys({ ...DEFAULT_HOTKEYS, next_slide: 'PageDown', prev_slide: 'PageUp' });
    await openWithPassageLive();
    const slide = () =>
      t.db.sqlite.prepare('SELECT song_index, slide_index FROM present_live').get();
    const place = slide();
    const steps: [string, string][] = [
      [' ', 'John 3:17'],
      ['ArrowRight', 'John 3:18'],
      ['ArrowLeft', 'John 3:17'],
      ['PageDown', 'John 3:18'],
      ['PageUp', 'John 3:17'],
    ];
    for (const [key, reference] of steps) {
      await press(key, document.body);
      await waitFor(() => expect(storedLive().reference, key).toBe(reference), STEP_WAIT);
    }
    // Typing in the reference box steps nothing; the setlist under the passage stays.
    fireEvent.keyDown(referenceBox(), { key: 'ArrowRight' });
    await drain();
    expect(storedLive().reference).toBe('John 3:17');
    expect(slide()).toEqual(place);
  });

  it('steps the live passage on the OS-wide next and previous hotkeys', async () => {
    await openWithPassageLive();
    await hotkey('next_slide');
    await waitFor(() => expect(storedLive().reference).toBe('John 3:17'), STEP_WAIT);
    await hotkey('prev_slide');
    await waitFor(() => expect(storedLive().reference).toBe('John 3:16'), STEP_WAIT);
  });

  it('keeps the screens black while the passage steps under a blackout', async () => {
    await openWithPassageLive();
    await hotkey('blackout');
    await waitFor(() => expect(storedBlackout()).toBe(true), STEP_WAIT);
    await press(' ', document.body);
    await waitFor(() => expect(storedLive().reference).toBe('John 3:17'), STEP_WAIT);
    expect(storedBlackout()).toBe(true);
    await hotkey('blackout');
    await waitFor(() => expect(storedBlackout()).toBe(false), STEP_WAIT);
    expect(storedLive().reference).toBe('John 3:17');
  });
});
