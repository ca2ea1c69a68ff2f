// @vitest-environment jsdom
// Bible mode over the shipped book files, with a harness that plays the run deck: it keeps
// the preview and the live passage the mode hands it, as the deck does.

import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_LOOK_OVERRIDE } from '../../look-override/look-override';
import { DEFAULT_THEME_LOOK, type ThemeRecord } from '../../themes/theme-look';
import type { BibleLive } from '../bible-live';
import { buildBibleLive } from '../bible-live-build';
import type { StepDirection } from '../bible-live-step';
import type { ScripturePassage } from '../scripture-lyrics';
import { serveShippedBible } from '../testing/shipped-fetch';
import { BibleMode, type BibleModeProps } from './bible-mode';
import { openJohnSearch, type JohnSearch } from '../testing/john-search';

const THEME: ThemeRecord = {
  ...DEFAULT_THEME_LOOK,
  background: 'navy',
  id: '0b6f5a52-6d3e-4c1e-9f0a-1a2b3c4d5e6f',
  title: 'Night',
  isDefault: false,
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-01T00:00:00.000Z',
};

let john: JohnSearch;

beforeAll(() => {
  john = openJohnSearch();
});
afterAll(() => john.close());

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

interface Deck {
  /** Sent live by the operator (F5, Enter, the button, a verse's send-now). */
  sent: BibleLive[];
  /** The live passage shown another way (a display choice, blank, back to books). */
  updated: BibleLive[];
  steps: StepDirection[];
  cleared: number;
  added: ScripturePassage[];
  exits: number;
  shortcuts: number;
  preview: () => BibleLive | null;
}

function openMode(
  options: { live?: BibleLive | null; props?: Partial<BibleModeProps>; fixtures?: object } = {},
) {
  serveShippedBible(options.fixtures as never);
  const deck: Deck = {
    sent: [],
    updated: [],
    steps: [],
    cleared: 0,
    added: [],
    exits: 0,
    shortcuts: 0,
    preview: () => null,
  };
  function Harness() {
    const [preview, setPreview] = useState<BibleLive | null>(null);
    const [live, setLive] = useState<BibleLive | null>(options.live ?? null);
    deck.preview = () => preview;
    return (
      <BibleMode
        active
        look={DEFAULT_THEME_LOOK}
        deckOverride={DEFAULT_LOOK_OVERRIDE}
        deckThemeId={null}
        themes={[THEME]}
        tempo={90}
        live={live}
        preview={preview}
        onPreviewChange={setPreview}
        onSendLive={(passage) => {
          deck.sent.push(passage);
          setLive(passage);
        }}
        onUpdateLive={(passage) => {
          deck.updated.push(passage);
          setLive(passage);
        }}
        onStepLive={(direction) => deck.steps.push(direction)}
        onClearLive={() => {
          deck.cleared += 1;
          setLive(null);
        }}
        onAddToSetlist={(passage) => deck.added.push(passage)}
        addBusy={false}
        onExit={() => (deck.exits += 1)}
        onShortcuts={() => (deck.shortcuts += 1)}
        search={john.search}
        {...options.props}
      />
    );
  }
  render(<Harness />);
  return deck;
}

const referenceBox = () => screen.getByRole('combobox', { name: 'Bible reference' });
const typeReference = (text: string) =>
  fireEvent.change(referenceBox(), { target: { value: text } });
const press = (key: string, init: KeyboardEventInit = {}) =>
  fireEvent.keyDown(window, { key, ...init });
const previewStage = () => screen.getByRole('region', { name: 'Preview' });

async function previewOf(deck: Deck, reference: string): Promise<BibleLive> {
  await waitFor(() => expect(deck.preview()?.reference).toBe(reference));
  return deck.preview() as BibleLive;
}

describe('BibleMode reference box', () => {
  it('previews a loosely typed reference and closes the list once it has two numbers', async () => {
    const deck = openMode();
    expect(screen.getByText('Pick a book or enter a reference')).toBeTruthy();
    referenceBox().focus();
    typeReference('jn 3');
    expect(screen.getByRole('listbox', { name: 'Reference suggestions' })).toBeTruthy();
    typeReference('jn 3 16');
    expect(screen.queryByRole('listbox')).toBeNull();
    const preview = await previewOf(deck, 'John 3:16');
    expect(preview).toMatchObject({ translation: 'bsb', slideIndex: 0, themeId: null });
    expect(within(previewStage()).queryByText('Pick a book or enter a reference')).toBeNull();
    expect(JSON.parse(localStorage.getItem('quarn-bible-history') ?? '[]')).toEqual(['John 3:16']);
    expect(deck.sent).toEqual([]);
  });

  it('walks book, chapter and verse suggestions by keys, never sending on Enter', async () => {
    const deck = openMode();
    referenceBox().focus();
    typeReference('Joh');
    const options = () =>
      within(screen.getByRole('listbox'))
        .getAllByRole('option')
        .map((o) => o.textContent);
    expect(options()[0]).toBe('JohnJhn');
    fireEvent.keyDown(referenceBox(), { key: 'Enter' });
    expect(referenceBox()).toHaveProperty('value', 'John ');
    expect(options()[2]).toBe('Chapter 321 chapters');
    fireEvent.keyDown(referenceBox(), { key: 'ArrowDown' });
    fireEvent.keyDown(referenceBox(), { key: 'ArrowDown' });
    fireEvent.keyDown(referenceBox(), { key: 'Tab' });
    expect(referenceBox()).toHaveProperty('value', 'John 3:');
    const verse = await screen.findByRole('option', { name: /^Verse 16/ });
    fireEvent.click(verse);
    expect(referenceBox()).toHaveProperty('value', 'John 3:16');
    expect(screen.queryByRole('listbox')).toBeNull();
    await previewOf(deck, 'John 3:16');
    fireEvent.keyDown(referenceBox(), { key: 'Enter' });
    expect(deck.sent).toEqual([]);
    expect(JSON.parse(localStorage.getItem('quarn-bible-recent-books') ?? '[]')).toEqual(['jhn']);
  });
});

describe('BibleMode book browser', () => {
  it('goes from a tile to chapters to verses and writes the picked verse', async () => {
    const deck = openMode();
    fireEvent.click(screen.getByRole('button', { name: 'John' }));
    fireEvent.click(screen.getByRole('button', { name: 'Chapter 3' }));
    const verses = await screen.findByRole('region', { name: 'Verses' });
    expect(within(verses).getAllByRole('button', { name: /^Verse / })).toHaveLength(36);
    fireEvent.click(within(verses).getByRole('button', { name: 'Back to chapters' }));
    fireEvent.click(screen.getByRole('button', { name: 'Chapter 1' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Verse 14' }));
    expect(referenceBox()).toHaveProperty('value', 'John 1:14');
    await previewOf(deck, 'John 1:14');
  });

  it('shows localized tiles for a Tagalog translation and writes their names', async () => {
    localStorage.setItem('quarn-bible-translation', 'adb');
    const deck = openMode();
    const tile = screen.getByRole('button', { name: 'Juan' });
    expect(tile.textContent).toBe('Juan');
    fireEvent.click(tile);
    fireEvent.click(screen.getByRole('button', { name: 'Chapter 3' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Verse 16' }));
    expect(referenceBox()).toHaveProperty('value', 'Juan 3:16');
    expect(await previewOf(deck, 'John 3:16')).toMatchObject({ translation: 'adb' });
  });

  it('offers buttons up to the highest verse of a chapter that skips numbers', async () => {
    openMode({
      fixtures: {
        'bsb/rut': [
          [1, 1, 'one'],
          [1, 5, 'five'],
          [2, 1, 'x'],
        ],
      },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Ruth' }));
    fireEvent.click(screen.getByRole('button', { name: 'Chapter 1' }));
    const verses = await screen.findByRole('region', { name: 'Verses' });
    expect(within(verses).getAllByRole('button', { name: /^Verse / })).toHaveLength(5);
  });
});

describe('BibleMode verse list and phrase search', () => {
  it('selects, spans with shift and sends a double-clicked verse at once', async () => {
    const deck = openMode();
    typeReference('John 3:16');
    const list = await screen.findByRole('list', { name: 'Chapter verses' });
    const verse = (n: number) => list.querySelector(`[data-verse="${n}"]`) as HTMLElement;
    fireEvent.click(verse(14));
    expect(referenceBox()).toHaveProperty('value', 'John 3:14');
    fireEvent.click(verse(16), { shiftKey: true });
    expect(referenceBox()).toHaveProperty('value', 'John 3:14-16');
    expect(verse(15).getAttribute('aria-pressed')).toBe('true');
    fireEvent.doubleClick(verse(18));
    await waitFor(() => expect(deck.sent.map((p) => p.reference)).toEqual(['John 3:18']));
    expect(referenceBox()).toHaveProperty('value', 'John 3:18');
  });

  it('finds a phrase, hints when it is short or missing, and takes the chosen hit', async () => {
    localStorage.setItem('quarn-bible-translation', 'kjv');
    const deck = openMode();
    press('f', { ctrlKey: true });
    const box = screen.getByRole('textbox', { name: 'Search phrase in Bible…' });
    fireEvent.change(box, { target: { value: 'b' } });
    expect(screen.getByText('Type at least two characters to search.')).toBeTruthy();
    fireEvent.change(box, { target: { value: 'only begotten' } });
    const hits = await screen.findByRole('list', { name: 'Search hits' });
    expect(
      within(hits)
        .getAllByRole('button')
        .map((b) => b.firstChild?.textContent),
    ).toEqual(['jhn 1:14', 'jhn 1:18', 'jhn 3:16', 'jhn 3:18']);
    fireEvent.change(box, { target: { value: 'zzzunfindable' } });
    await screen.findByText(
      'No matches yet. Import bible_verses or search in the loaded translation.',
    );
    fireEvent.change(box, { target: { value: 'only begotten' } });
    fireEvent.click(await screen.findByText('jhn 3:18'));
    expect(screen.queryByRole('textbox', { name: 'Search phrase in Bible…' })).toBeNull();
    expect(referenceBox()).toHaveProperty('value', 'John 3:18');
    await previewOf(deck, 'John 3:18');
  });
});

describe('BibleMode sending and stepping', () => {
  it('sends the preview with its look by F5, Enter and the button, blanks and clears', async () => {
    const deck = openMode();
    expect(screen.getByRole('button', { name: 'Send live (F5)' })).toHaveProperty('disabled', true);
    typeReference('Ps 23:1');
    await previewOf(deck, 'Psalms 23:1');
    fireEvent.click(screen.getByRole('button', { name: 'Scripture look: Deck look' }));
    fireEvent.click(screen.getByRole('button', { name: 'Use the Night look for scripture' }));
    await waitFor(() => expect(deck.preview()?.themeId).toBe(THEME.id));
    press('F5');
    expect(deck.sent.at(-1)).toMatchObject({
      reference: 'Psalms 23:1',
      themeId: THEME.id,
      look: { background: 'navy', effect: 'none' },
    });
    press('.');
    expect(deck.updated.at(-1)?.blank).toBe(true);
    expect(screen.getByRole('button', { name: 'Show text (.)' })).toBeTruthy();
    press('Enter');
    expect(deck.sent).toHaveLength(2);
    expect(deck.sent.at(-1)?.blank).toBeUndefined();
    fireEvent.click(screen.getByRole('button', { name: '+ Add to setlist' }));
    expect(deck.added[0]).toMatchObject({ translation: 'bsb', reference: 'Psalms 23:1' });
    press('Escape');
    expect(deck.cleared).toBe(1);
    expect(deck.preview()).toBeNull();
    expect(screen.getByText('Not on screen yet')).toBeTruthy();
  });

  it('steps through the deck and highlights Next while a verse has more parts', async () => {
    serveShippedBible();
    const long = (await buildBibleLive('bsb', 'Esther 8:9', {
      verseSplitMode: 'short',
    })) as BibleLive;
    expect(long.slideCount).toBeGreaterThan(1);
    const deck = openMode({ live: long });
    const next = screen.getByRole('button', { name: 'Next' });
    expect(next.dataset.highlighted).toBe('true');
    expect(screen.getByText(`Part 1/${long.slideCount}`)).toBeTruthy();
    fireEvent.click(next);
    fireEvent.click(screen.getByRole('button', { name: 'Prev' }));
    expect(deck.steps).toEqual(['next', 'prev']);
  });

  it('shows the live passage in a new display choice, and goes back to books', async () => {
    serveShippedBible();
    const live = (await buildBibleLive('bsb', 'John 3:16')) as BibleLive;
    const deck = openMode({ live });
    fireEvent.click(screen.getByRole('button', { name: 'XL' }));
    expect(deck.updated.at(-1)).toMatchObject({ reference: 'John 3:16', scriptureSize: 'xl' });
    expect(deck.updated.at(-1)?.lyrics).toBe(live.lyrics);
    expect(localStorage.getItem('quarn-bible-scripture-size')).toBe('xl');
    typeReference('John 3:17');
    await previewOf(deck, 'John 3:17');
    fireEvent.click(screen.getByRole('button', { name: 'Back to books' }));
    expect(referenceBox()).toHaveProperty('value', '');
    expect(deck.updated.at(-1)?.blank).toBe(true);
    expect(screen.getByRole('region', { name: 'Books' })).toBeTruthy();
    // None of these is a send: a blackout over the passage stays.
    expect(deck.sent).toEqual([]);
  });
});

describe('BibleMode keys and remembered settings', () => {
  it('acts on window keys but not inside a text field', async () => {
    const deck = openMode();
    press('F7');
    press('?');
    expect([deck.exits, deck.shortcuts]).toEqual([1, 1]);
    press('*');
    expect(localStorage.getItem('quarn-bible-favourites')).toBeNull();
    typeReference('John 3:16');
    await previewOf(deck, 'John 3:16');
    fireEvent.keyDown(referenceBox(), { key: 'r' });
    expect(
      screen.getByRole('switch', { name: 'Reference only' }).getAttribute('aria-checked'),
    ).toBe('false');
    press('r');
    expect(
      screen.getByRole('switch', { name: 'Reference only' }).getAttribute('aria-checked'),
    ).toBe('true');
    press('*');
    expect(JSON.parse(localStorage.getItem('quarn-bible-favourites') ?? '[]')).toEqual([
      'John 3:16',
    ]);
    const favourites = screen.getByRole('region', { name: 'Favourites' });
    expect(within(favourites).getByRole('button', { name: 'John 3:16' })).toBeTruthy();
  });

  it('switches to a recent translation by b and a digit within 900 ms only', () => {
    localStorage.setItem('quarn-bible-recent-translations', JSON.stringify(['web', 'kjv']));
    let now = 1_000_000;
    vi.spyOn(Date, 'now').mockImplementation(() => now);
    openMode();
    const trigger = () => screen.getByRole('button', { name: 'BSB', expanded: false });
    expect(trigger()).toBeTruthy();
    press('b');
    now += 500;
    press('2');
    expect(screen.getByRole('button', { name: 'KJV', expanded: false })).toBeTruthy();
    expect(localStorage.getItem('quarn-bible-translation')).toBe('kjv');
    press('b');
    now += 901;
    press('2');
    expect(screen.queryByRole('button', { name: 'WEB', expanded: false })).toBeNull();
  });

  it('keeps the split within bounds and stores it, and dual output turns compare off', () => {
    localStorage.setItem('quarn-bible-mode-split', '90');
    openMode();
    const separator = screen.getByRole('separator', { name: 'Browse and preview split' });
    expect(separator.getAttribute('aria-valuenow')).toBe('70');
    fireEvent.keyDown(separator, { key: 'ArrowLeft' });
    expect(separator.getAttribute('aria-valuenow')).toBe('70');
    fireEvent.keyDown(separator, { key: 'ArrowRight' });
    expect(localStorage.getItem('quarn-bible-mode-split')).toBe('68');
    fireEvent.doubleClick(separator);
    expect(localStorage.getItem('quarn-bible-mode-split')).toBe('50');

    const compare = screen.getByRole('switch', { name: 'Compare' });
    fireEvent.click(compare);
    expect(screen.getByRole('button', { name: 'WEB, KJV' })).toBeTruthy();
    fireEvent.click(screen.getByRole('switch', { name: 'Dual translation' }));
    expect(localStorage.getItem('quarn-bible-dual-output')).toBe('1');
    expect(compare.getAttribute('aria-checked')).toBe('false');
    expect(compare).toHaveProperty('disabled', true);
  });

  it('builds the stacked second translation and clears its stored choice', async () => {
    localStorage.setItem('quarn-bible-dual-output', '1');
    localStorage.setItem('quarn-bible-dual-translation', 'kjv');
    const deck = openMode();
    typeReference('John 3:16');
    expect((await previewOf(deck, 'John 3:16')).dualTranslation).toBe('kjv');
    fireEvent.click(screen.getByRole('button', { name: 'KJV' }));
    const dialog = screen.getByRole('dialog', { name: 'Second translation' });
    fireEvent.click(within(dialog).getByRole('checkbox', { name: /World English/ }));
    expect(within(dialog).getByRole('checkbox', { name: /King James/ })).toHaveProperty(
      'checked',
      true,
    );
    fireEvent.click(within(dialog).getByRole('checkbox', { name: /King James/ }));
    expect(localStorage.getItem('quarn-bible-dual-translation')).toBeNull();
    fireEvent.click(within(dialog).getByRole('checkbox', { name: /World English/ }));
    expect(localStorage.getItem('quarn-bible-dual-translation')).toBe('web');
    await waitFor(() => expect(deck.preview()?.dualTranslation).toBe('web'));
  });

  it('builds side-by-side texts with compare on', async () => {
    const deck = openMode();
    fireEvent.click(screen.getByRole('switch', { name: 'Compare' }));
    typeReference('John 3:16');
    await waitFor(() =>
      expect(deck.preview()?.compare?.map((entry) => entry.translation)).toEqual(['web', 'kjv']),
    );
    expect(deck.preview()?.compare?.[1]?.lyrics.startsWith('John 3:16 · KJV')).toBe(true);
  });

  it('moves the side panel into the Browse sheet on a narrow window', () => {
    vi.spyOn(window, 'innerWidth', 'get').mockReturnValue(600);
    openMode();
    expect(screen.queryByRole('separator')).toBeNull();
    expect(screen.queryByRole('switch', { name: 'Compare' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Browse' }));
    const sheet = screen.getByRole('dialog', { name: 'Translations & history' });
    expect(within(sheet).getByRole('switch', { name: 'Compare' })).toBeTruthy();
  });

  it('takes the run override theme on opening', async () => {
    const deck = openMode({
      props: { deckOverride: { ...DEFAULT_LOOK_OVERRIDE, enabled: true, themeId: THEME.id } },
    });
    expect(screen.getByRole('button', { name: 'Scripture look: Night' })).toBeTruthy();
    typeReference('John 3:16');
    expect((await previewOf(deck, 'John 3:16')).look?.background).toBe('navy');
  });
});
