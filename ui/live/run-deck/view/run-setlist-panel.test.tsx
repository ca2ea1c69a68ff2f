// @vitest-environment jsdom
// The run deck's setlist panel over the real program, song and media
// repositories on a migrated SQLite database: the tag legend and its filters,
// a row's tag and theme saved while the show runs, "Play background music",
// and the sheet form's fold of the played entries.
import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { standInWindowLayout } from '../../../app/testing/page-fixture';
import { installFakeMedia } from '../../../present/players/testing/fake-media';
import { lyricsOf } from '../../operations/testing/cues';
import { drain, renderRunDeckScreen, stillHostDeps } from './testing/deck-screen-fixture';

let t: TestRepositories;
let programId: string;
let songIds: string[];
let entryIds: string[];
let restoreMedia: () => void;

const TITLES = ['Grace', 'Doxology', 'Holy', 'Amen'];

beforeEach(async () => {
  window.localStorage.clear();
  restoreMedia = installFakeMedia();
  standInWindowLayout(() => false);
  Object.assign(window, { innerWidth: 1400, innerHeight: 700 });
  t = openTestRepositories();
  programId = (await t.repos.programs.create({ title: 'Sunday', scheduledOn: null })).id;
  songIds = [];
  for (const title of TITLES)
    songIds.push((await t.repos.songs.create({ title, lyrics: lyricsOf(2, title) })).id);
  for (const songId of songIds) await t.repos.programs.addSong({ programId, songId });
  const program = await t.repos.programs.getOwned(programId);
  entryIds = program!.items.map((item) => item.entryId);
  await t.repos.programs.updateEntryTags(programId, [entryIds[0]!, entryIds[3]!], {
    label: 'Opening',
    color: 'blue',
  });
  // Holy has a background track in the media library.
  t.files.add('audio/organ.mp3');
  const organ = await t.repos.media.create({
    title: 'Organ',
    kind: 'audio',
    relativePath: 'audio/organ.mp3',
    mimeType: 'audio/mpeg',
  });
  t.db.sqlite
    .prepare('UPDATE songs SET audio = ? WHERE id = ?')
    .run(JSON.stringify({ enabled: true, mediaId: organ.id, volume: 0.5 }), songIds[2]);
});
afterEach(() => {
  cleanup();
  restoreMedia();
  t.close();
});

async function openDeck() {
  renderRunDeckScreen(t, programId, stillHostDeps(t, { audienceOpen: true }));
  await drain();
  // The deck's first answers come through a real SQLite handle; on a busy
  // machine they may take longer than the usual wait.
  await waitFor(
    () =>
      expect(document.querySelector('[data-slot="run-deck"]')?.getAttribute('data-ready')).toBe(
        'true',
      ),
    { timeout: 15_000 },
  );
}

async function click(element: HTMLElement) {
  fireEvent.click(element);
  await drain();
}

async function openMenu(trigger: HTMLElement) {
  fireEvent.keyDown(trigger, { key: 'Enter' });
  await drain();
}

const setlist = () => screen.getByRole('region', { name: 'Setlist' });
const rowTitles = () =>
  [...setlist().querySelectorAll<HTMLElement>('[data-slot="setlist-row"]')].map(
    (row) => TITLES.find((title) => row.textContent?.includes(title)) ?? row.textContent,
  );
const chip = (name: RegExp) => within(setlist()).getByRole('button', { name });
const deckAt = () => {
  const deck = document.querySelector<HTMLElement>('[data-slot="run-deck"]')!;
  return [Number(deck.dataset.song), Number(deck.dataset.slide)];
};
const entryRow = (entryId: string) =>
  t.db.sqlite
    .prepare('SELECT tag_label, tag_color FROM program_entries WHERE id = ?')
    .get(entryId) as { tag_label: string | null; tag_color: string | null };

describe('the setlist panel', () => {
  it('filters the rows by the tag legend, and "All" clears the focus', async () => {
    await openDeck();
    expect(chip(/^All/).textContent).toBe('All· 4');
    expect(chip(/^Opening/).textContent).toBe('Opening· 2');
    expect(chip(/^Opening/).getAttribute('title')).toBe('Opening: show only this tag');

    await click(chip(/^Opening/));
    expect(rowTitles()).toEqual(['Grace', 'Amen']);
    expect(chip(/^Opening/).getAttribute('aria-pressed')).toBe('true');
    expect(chip(/^All/).getAttribute('aria-pressed')).toBe('false');

    await click(chip(/^All/));
    expect(rowTitles()).toEqual(TITLES);
    // A second press with nothing focused hides every row; a third brings them back.
    await click(chip(/^All/));
    expect(rowTitles()).toEqual([]);
    expect(chip(/^All/).getAttribute('title')).toBe('Show all entries');
    await click(chip(/^All/));
    expect(rowTitles()).toEqual(TITLES);
  });

  it('tags an untagged row and clears a tag from its stripe, stored at once', async () => {
    await openDeck();
    await click(within(setlist()).getByRole('button', { name: 'Add tag to Doxology' }));
    const dialog = screen.getByRole('dialog', { name: 'Setlist tag' });
    fireEvent.change(within(dialog).getByLabelText('Label'), { target: { value: 'Praise' } });
    await click(within(dialog).getByRole('button', { name: 'Save tag' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Setlist tag' })).toBeNull());
    expect(entryRow(entryIds[1]!)).toEqual({ tag_label: 'Praise', tag_color: 'blue' });
    expect(chip(/^Praise/).textContent).toBe('Praise· 1');

    await click(within(setlist()).getByRole('button', { name: 'Tag Opening on Grace. Edit tag.' }));
    await click(
      within(screen.getByRole('dialog', { name: 'Setlist tag' })).getByRole('button', {
        name: 'Clear',
      }),
    );
    await waitFor(() => expect(entryRow(entryIds[0]!).tag_label).toBeNull());
    expect(chip(/^Opening/).textContent).toBe('Opening· 1');
    // The run went on where it was.
    expect(deckAt()).toEqual([0, 0]);
  });

  it('gives a song another theme through the row picker', async () => {
    const themes = await t.repos.listThemeRecords();
    const theme = themes.at(-1)!;
    await openDeck();
    await openMenu(within(setlist()).getByRole('button', { name: /^Theme for Doxology:/ }));
    await click(screen.getByRole('menuitem', { name: theme.title }));
    await waitFor(() =>
      expect(
        t.db.sqlite.prepare('SELECT theme_id FROM songs WHERE id = ?').get(songIds[1]),
      ).toEqual({ theme_id: theme.id }),
    );
    expect(
      within(setlist()).getByRole('button', { name: `Theme for Doxology: ${theme.title}` }),
    ).toBeTruthy();
  });

  it('plays an entry’s background music from its first slide, offered only where there is a track', async () => {
    await openDeck();
    await openMenu(within(setlist()).getByRole('button', { name: 'More actions for Grace' }));
    expect(screen.queryByRole('menuitem', { name: 'Play background music' })).toBeNull();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await drain();

    // Arriving on Holy starts its track; paused and a slide on, only a request starts it again.
    await click(within(setlist()).getByRole('button', { name: /^\d+\s*Holy/ }));
    const audio = document.querySelector<HTMLAudioElement>(
      'audio[data-slot="background-audio-current"]',
    )!;
    expect(decodeURIComponent(audio.src)).toContain('/media/audio/organ.mp3');
    await waitFor(() => expect(audio.paused).toBe(false));
    await click(screen.getByRole('button', { name: 'Pause audio' }));
    await click(screen.getByRole('button', { name: /^Next slide/ }));
    expect(deckAt()).toEqual([2, 1]);
    expect(audio.paused).toBe(true);

    await openMenu(within(setlist()).getByRole('button', { name: 'More actions for Holy' }));
    await click(screen.getByRole('menuitem', { name: 'Play background music' }));
    expect(deckAt()).toEqual([2, 0]);
    await waitFor(() => expect(audio.paused).toBe(false));
  });
});

describe('following the live row', () => {
  it('scrolls the column so a live row out of sight sits 56 px below its top', async () => {
    // jsdom lays nothing out: rows stand 40 px apart in a list that shows two of them.
    const scrolls: ScrollToOptions[] = [];
    const listOf = (element: Element) => element.closest('ol');
    const box = (top: number, height: number) =>
      ({ top, height, bottom: top + height, left: 0, right: 0, width: 0, x: 0, y: top }) as DOMRect;
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (
      this: Element,
    ) {
      if (this.matches('ol[aria-label="Setlist entries"]')) return box(100, 80);
      if (!(this instanceof HTMLElement) || this.dataset.slot !== 'setlist-row') return box(0, 0);
      const place = entryIds.indexOf(this.dataset.entryId ?? '');
      return box(100 + place * 40 - (listOf(this)?.scrollTop ?? 0), 40);
    });
    Object.defineProperty(HTMLOListElement.prototype, 'clientHeight', {
      configurable: true,
      get: () => 80,
    });
    Object.defineProperty(HTMLOListElement.prototype, 'scrollTo', {
      configurable: true,
      value: (options: ScrollToOptions) => scrolls.push(options),
    });
    try {
      await openDeck();
      expect(scrolls).toEqual([]);
      await click(within(setlist()).getByRole('button', { name: /^\d+\s*Amen/ }));
      expect(scrolls.at(-1)).toEqual({ top: 3 * 40 - 56, behavior: 'smooth' });
      const count = scrolls.length;
      // A live row in sight stays where it is.
      await click(within(setlist()).getByRole('button', { name: /^\d+\s*Doxology/ }));
      expect(scrolls).toHaveLength(count);
    } finally {
      vi.restoreAllMocks();
      delete (HTMLOListElement.prototype as { clientHeight?: number }).clientHeight;
      delete (HTMLOListElement.prototype as { scrollTo?: unknown }).scrollTo;
    }
  });
});

describe('the setlist sheet', () => {
  it('folds the played entries into one row and unfolds them on a press', async () => {
    Object.assign(window, { innerWidth: 600, innerHeight: 900 });
    await openDeck();
    await click(screen.getByRole('button', { name: 'Setlist' }));
    await click(
      within(screen.getByRole('dialog', { name: 'Setlist' })).getByRole('button', {
        name: /^\d+\s*Holy/,
      }),
    );
    expect(deckAt()).toEqual([2, 0]);

    await click(screen.getByRole('button', { name: 'Setlist' }));
    const sheet = screen.getByRole('dialog', { name: 'Setlist' });
    const fold = within(sheet).getByRole('button', { name: '2 played · Grace, Doxology' });
    expect(rowTitles()).toEqual(['Holy', 'Amen']);
    await click(fold);
    expect(rowTitles()).toEqual(TITLES);
    await click(within(sheet).getByRole('button', { name: 'Hide played songs' }));
    expect(rowTitles()).toEqual(['Holy', 'Amen']);
  });
});
