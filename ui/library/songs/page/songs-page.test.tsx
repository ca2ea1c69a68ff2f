// @vitest-environment jsdom
// The songs page inside the app's routes, over a real migrated database; the
// page's own shell client reaches a loopback server that plays the host's
// lyrics search.
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openRoute,
  standInWindowLayout,
  withBridgeStandIn,
  withPageRepositories,
} from '../../../app/testing/page-fixture';
import { getCachedSongs, setCachedSongs } from '../../../app/cache/warm-library-cache';
import { TooltipProvider } from '../../../core/kit';
import type { DesktopRepositories } from '../../../app/repositories';
import type { Song, SongRepository } from '../song-repository';
import { rowOf, type TestRepositories } from '../../../app/repositories/testing/test-repositories';
import { readSongDraft, songDraftKey } from '../editor';

const bridge = withBridgeStandIn();
const page = withPageRepositories();
let t: TestRepositories;
let wide = true;

beforeEach(() => {
  t = page.t;
  localStorage.clear();
  wide = true;
  standInWindowLayout(() => wide);
  Element.prototype.scrollIntoView = function scrollIntoView() {};
  bridge.server.answer('search_lyrics', () => ({ ok: true, value: [] }));
});
afterEach(() => {
  vi.restoreAllMocks();
});

let rowClock = 0;
function insertSong(
  title: string,
  fields: { artist?: string; lyrics?: string; tempo?: number; bpm?: number } = {},
): string {
  const id = crypto.randomUUID();
  rowClock += 1;
  const at = `2026-01-01T00:00:${String(rowClock).padStart(2, '0')}.000Z`;
  t.db.sqlite
    .prepare(
      `INSERT INTO songs (id, title, artist, lyrics, theme_id, tempo, bpm, created_at, updated_at)
       VALUES (?, ?, ?, ?, NULL, ?, ?, ?, ?)`,
    )
    .run(
      id,
      title,
      fields.artist ?? null,
      fields.lyrics ?? `${title} line one\n${title} line two\n${title} line three`,
      fields.tempo ?? null,
      fields.bpm ?? null,
      at,
      at,
    );
  return id;
}

async function openPage(repos: DesktopRepositories = t.repos) {
  const { view } = await openRoute('/app/songs', repos, (routes) => (
    <TooltipProvider>{routes}</TooltipProvider>
  ));
  return view;
}

/** Opens the page and waits for its first load to end. */
async function openLoaded(repos?: DesktopRepositories) {
  await openPage(repos);
  await waitFor(() => expect(screen.queryByText('Loading songs…')).toBeNull());
}

function rowTitles(): (string | null)[] {
  const list = screen.queryByRole('list', { name: 'Songs' });
  if (list === null) return [];
  return within(list)
    .queryAllByRole('listitem')
    .map((row) => row.getAttribute('aria-label'));
}

const row = (title: string) =>
  within(screen.getByRole('list', { name: 'Songs' })).getByRole('listitem', { name: title });
const button = (name: string | RegExp, scope: HTMLElement = document.body) =>
  within(scope).getByRole<HTMLButtonElement>('button', { name });
const type = (element: HTMLElement, value: string) =>
  fireEvent.change(element, { target: { value } });
const songsTabCount = () =>
  within(screen.getByRole('navigation', { name: 'Library sections' }))
    .getByRole('link', { name: /Songs/ })
    .querySelector('[data-section-count]')?.textContent;
const searchField = () => screen.getByLabelText<HTMLInputElement>('Search', { selector: 'input' });
const settle = (ms = 20) =>
  act(async () => {
    await new Promise((resolve) => setTimeout(resolve, ms));
  });

function openMenu(trigger: HTMLElement) {
  fireEvent.keyDown(trigger, { key: 'Enter' });
}

/**
 * A songs repository whose load (the first screenful, then the whole list) reads
 * when asked but answers only once the test lets it through.
 */
function heldSongs(songs: SongRepository) {
  let open = () => {};
  const gate = new Promise<void>((resolve) => (open = resolve));
  const held: SongRepository = {
    ...songs,
    listHead: async (limit) => {
      const answer = await songs.listHead(limit);
      await gate;
      return answer;
    },
    list: async () => {
      const answer = await songs.list();
      await gate;
      return answer;
    },
  };
  return { songs: held, release: open };
}

/** A songs repository whose whole-list reads (not the first screenful) wait for the test. */
function heldList(songs: SongRepository) {
  const releases: (() => void)[] = [];
  let reads = 0;
  const held: SongRepository = {
    ...songs,
    list: async () => {
      reads += 1;
      const answer = await songs.list();
      await new Promise<void>((resolve) => releases.push(resolve));
      return answer;
    },
  };
  return {
    songs: held,
    reads: () => reads,
    /** Lets the oldest waiting answer through. */
    release: () =>
      act(async () => {
        releases.shift()?.();
        await new Promise((resolve) => setTimeout(resolve, 20));
      }),
  };
}

function cachedSong(title: string): Song {
  return {
    id: crypto.randomUUID(),
    title,
    artist: null,
    lyrics: 'cached',
    bpm: null,
    tempo: null,
    themeId: null,
    theme: undefined as unknown as Song['theme'],
    audio: null,
    createdAt: '2025-01-01T00:00:00.000Z',
    updatedAt: '2025-01-01T00:00:00.000Z',
    slideCount: 1,
  };
}

describe('song list', () => {
  it('shows the newest song first with its artist, opening lines, slide count and tempo', async () => {
    insertSong('Amazing Grace', {
      artist: 'John Newton',
      lyrics: 'Amazing grace\nHow sweet the sound\nThat saved\n\nVerse two',
      tempo: 72,
    });
    insertSong('Be Still', { bpm: 64 });
    insertSong('Cornerstone', { lyrics: 'One' });
    await openLoaded();

    expect(rowTitles()).toEqual(['Cornerstone', 'Be Still', 'Amazing Grace']);
    expect(songsTabCount()).toBe('3');
    const grace = row('Amazing Grace');
    expect(within(grace).getByText('John Newton')).toBeTruthy();
    expect(within(grace).getByText('Amazing grace / How sweet the sound')).toBeTruthy();
    expect(within(grace).getByText('2 slides')).toBeTruthy();
    expect(within(grace).getByText('72 BPM')).toBeTruthy();
    expect(within(row('Be Still')).getByText('64 BPM')).toBeTruthy();
    expect(within(row('Cornerstone')).getByText('1 slide')).toBeTruthy();
    expect(within(row('Cornerstone')).getByText('No tempo')).toBeTruthy();
    expect(getCachedSongs()?.map((song) => song.title)).toEqual([
      'Cornerstone',
      'Be Still',
      'Amazing Grace',
    ]);
  });

  it('packs the artist, slide count and tempo into one line on phones', async () => {
    wide = false;
    insertSong('Grace', { artist: 'Newton', lyrics: 'a\n\nb', tempo: 80 });
    insertSong('Psalm', { lyrics: 'a' });
    await openLoaded();
    expect(row('Grace').textContent).toContain('Newton · 2 slides · 80 BPM');
    expect(row('Psalm').textContent).toContain('1 slide · No tempo');
    expect(within(row('Psalm')).queryByRole('button', { name: 'Edit Psalm' })).toBeNull();
    expect(button('Sort: Recently added').textContent).toBe('');
  });

  it('says it is loading, shows the cached count meanwhile, then the fresh list', async () => {
    insertSong('Fresh');
    const held = heldSongs(t.repos.songs);
    setCachedSongs([cachedSong('Cached one'), cachedSong('Cached two')]);
    await openPage({ ...t.repos, songs: held.songs });
    expect(screen.getByText('Loading songs…')).toBeTruthy();
    expect(songsTabCount()).toBe('2');
    await act(async () => {
      held.release();
      await Promise.resolve();
    });
    await waitFor(() => expect(rowTitles()).toEqual(['Fresh']));
    expect(getCachedSongs()?.map((song) => song.title)).toEqual(['Fresh']);
  });

  it('draws the first screen whole from its first read, before the list is in', async () => {
    insertSong('Older', { lyrics: 'Older opening\nline two' });
    insertSong('Newer', { lyrics: 'Newer opening' });
    setCachedSongs(await t.repos.songs.list());
    // Written since the cache was filled (by another window, a sync).
    insertSong('Newest', { lyrics: 'Newest opening\n\nsecond slide' });
    const held = heldList(t.repos.songs);
    const getMany = vi.spyOn(held.songs, 'getMany');
    await openLoaded({ ...t.repos, songs: held.songs });
    await settle();
    expect(held.reads()).toBe(1);
    expect(rowTitles()).toEqual(['Newest', 'Newer', 'Older']);
    expect(within(row('Newest')).getByText('2 slides')).toBeTruthy();
    expect(within(row('Newer')).getByText('Newer opening')).toBeTruthy();
    expect(within(row('Older')).getByText('Older opening / line two')).toBeTruthy();
    expect(getMany).not.toHaveBeenCalled();
    await held.release();
    expect(rowTitles()).toEqual(['Newest', 'Newer', 'Older']);
    expect(within(row('Older')).getByText('Older opening / line two')).toBeTruthy();
    expect(getCachedSongs()?.map((song) => song.title)).toEqual(['Newest', 'Newer', 'Older']);
  });

  describe('a library longer than the first screenful', () => {
    // Song 1 is the oldest, so it is not among the first rows read.
    const titles = Array.from({ length: 45 }, (_, index) => `Song ${index + 1}`);
    beforeEach(() => {
      titles.forEach((title, index) =>
        insertSong(title, { tempo: index % 3 === 0 ? 90 : undefined }),
      );
    });
    const placeOf = (title: string) => ({
      posinset: row(title).getAttribute('aria-posinset'),
      setsize: row(title).getAttribute('aria-setsize'),
    });

    it('counts the whole library while it shows the newest rows, then holds them all', async () => {
      const held = heldList(t.repos.songs);
      await openLoaded({ ...t.repos, songs: held.songs });
      expect(rowTitles()[0]).toBe('Song 45');
      expect(rowTitles()).not.toContain('Song 1');
      expect(placeOf('Song 45')).toEqual({ posinset: '1', setsize: '45' });
      expect(songsTabCount()).toBe('45');
      expect(button(/^No tempo/).textContent).toBe('No tempo30');

      button('Edit Song 44').focus();
      await held.release();
      expect(document.activeElement).toBe(button('Edit Song 44'));
      expect(placeOf('Song 44')).toEqual({ posinset: '2', setsize: '45' });
      expect(getCachedSongs()).toHaveLength(45);
      type(searchField(), 'Song 1');
      await waitFor(() => expect(rowTitles()).toContain('Song 1'));
    });

    it('waits for the whole list to search, filter or sort', async () => {
      const held = heldList(t.repos.songs);
      await openLoaded({ ...t.repos, songs: held.songs });
      type(searchField(), 'Song 1');
      expect(screen.getByText('Loading songs…')).toBeTruthy();
      type(searchField(), '');
      expect(screen.queryByText('Loading songs…')).toBeNull();
      openMenu(button('Sort: Recently added'));
      fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'A to Z' }));
      expect(screen.getByText('Loading songs…')).toBeTruthy();
      await held.release();
      expect(screen.queryByText('Loading songs…')).toBeNull();
      expect(rowTitles().slice(0, 3)).toEqual(['Song 1', 'Song 10', 'Song 11']);
    });

    it('reads the list again when a delete outdates its answer, so no song goes missing', async () => {
      vi.spyOn(window, 'confirm').mockReturnValue(true);
      const held = heldList(t.repos.songs);
      await openLoaded({ ...t.repos, songs: held.songs });
      // The list was read before this delete and answers after it.
      openMenu(button('More actions for Song 45'));
      await clickAndSettle(screen.getByRole('menuitem', { name: 'Delete song…' }));
      await held.release();
      expect(held.reads()).toBe(2);
      await held.release();
      expect(rowTitles()[0]).toBe('Song 44');
      expect(songsTabCount()).toBe('44');
      expect(getCachedSongs()?.map((song) => song.title)).toEqual(
        titles.filter((title) => title !== 'Song 45').reverse(),
      );
    });
  });

  it('keeps what it had and says so when the load fails', async () => {
    setCachedSongs([cachedSong('Shown before')]);
    const failing = { ...t.repos.songs, list: () => Promise.reject(new Error('disk gone')) };
    await openLoaded({ ...t.repos, songs: failing });
    expect(screen.getByRole('alert').textContent).toBe('Could not load songs.');
    expect(rowTitles()).toEqual(['Shown before']);
  });

  it('shows the empty library with a way to add the first song', async () => {
    await openLoaded();
    expect(screen.getByText('No songs yet')).toBeTruthy();
    expect(screen.getByText('Search for lyrics online or paste them manually.')).toBeTruthy();
    expect(screen.getAllByRole('button', { name: 'New song' })).toHaveLength(2);
  });
});

describe('search, filters and sort', () => {
  beforeEach(() => {
    insertSong('Oceans', { artist: 'Hillside', tempo: 66 });
    insertSong('Amazing Grace', { lyrics: 'I once was lost' });
    insertSong('Blessed Be', { artist: 'Redman' });
  });

  it('finds by title, artist or lyric line, and clears a search that finds nothing', async () => {
    await openLoaded();
    const cases: [string, string[]][] = [
      ['grace', ['Amazing Grace']],
      ['REDMAN', ['Blessed Be']],
      ['once was', ['Amazing Grace']],
      ['  ', ['Blessed Be', 'Amazing Grace', 'Oceans']],
    ];
    for (const [query, titles] of cases) {
      type(searchField(), query);
      expect(rowTitles()).toEqual(titles);
    }
    expect(searchField().id).toBe('desktop-songs-search');
    expect(searchField().maxLength).toBe(80);

    type(searchField(), 'nothing like it');
    expect(screen.getByText('No results')).toBeTruthy();
    expect(screen.getByText('Try a different search.')).toBeTruthy();
    fireEvent.click(button('Clear search'));
    expect(searchField().value).toBe('');
    expect(rowTitles()).toHaveLength(3);
  });

  it('counts songs without tempo over the whole library while a search hides some', async () => {
    await openLoaded();
    const chip = () => button(/^No tempo/);
    expect(chip().textContent).toBe('No tempo2');
    type(searchField(), 'oceans');
    expect(chip().textContent).toBe('No tempo2');
    fireEvent.click(chip());
    expect(chip().getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByText('No results')).toBeTruthy();
    type(searchField(), '');
    expect(rowTitles()).toEqual(['Blessed Be', 'Amazing Grace']);
    fireEvent.click(button('All'));
    expect(rowTitles()).toHaveLength(3);
  });

  it('sorts A to Z without touching the cache, and back to the newest first', async () => {
    await openLoaded();
    openMenu(button('Sort: Recently added'));
    const options = screen.getAllByRole('menuitemcheckbox');
    expect(
      options.map((option) => [option.textContent, option.getAttribute('aria-checked')]),
    ).toEqual([
      ['Recently added', 'true'],
      ['A to Z', 'false'],
    ]);
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'A to Z' }));
    expect(rowTitles()).toEqual(['Amazing Grace', 'Blessed Be', 'Oceans']);
    expect(getCachedSongs()?.map((song) => song.title)).toEqual([
      'Blessed Be',
      'Amazing Grace',
      'Oceans',
    ]);
    openMenu(button('Sort: A to Z'));
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Recently added' }));
    expect(rowTitles()).toEqual(['Blessed Be', 'Amazing Grace', 'Oceans']);
  });
});

const dialog = (name: string) => screen.getByRole('dialog', { name });
const newSongInHeader = () => screen.getAllByRole('button', { name: 'New song' })[0] as HTMLElement;
const dialogField = (scope: HTMLElement, name: string) =>
  within(scope).getByLabelText<HTMLInputElement>(new RegExp(`^${name}`));
const songCount = () =>
  (t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM songs').get() as { n: number }).n;

async function clickAndSettle(target: HTMLElement) {
  await act(async () => {
    fireEvent.click(target);
    await new Promise((resolve) => setTimeout(resolve, 20));
  });
}

async function searchPageLookup(query: string) {
  const lookup = screen.getByRole('region', { name: 'Find lyrics online' });
  type(within(lookup).getByRole('combobox', { name: 'Search songs' }), query);
  await clickAndSettle(button('Search', lookup));
  return lookup;
}

const GRACE = {
  id: 41,
  title: 'Amazing Grace',
  artist: 'John Newton',
  album: null,
  lyrics: 'Amazing grace\nHow sweet the sound\n\nI once was lost',
};

describe('new song', () => {
  it('saves a song typed in by hand with the Void look, first in the list and the cache', async () => {
    insertSong('Older');
    await openLoaded();
    fireEvent.click(newSongInHeader());
    const wizard = dialog('New song');
    expect(
      within(wizard).getByText('Search for lyrics, then save them to this computer.'),
    ).toBeTruthy();
    expect(wizard.className).toContain('sm:max-w-[42rem]');

    await searchPageLookupIn(wizard, 'my own hymn');
    fireEvent.click(button('Add song manually', wizard));
    type(dialogField(wizard, 'Title'), 'My Own Hymn');
    type(dialogField(wizard, 'Artist'), '  Choir  ');
    fireEvent.click(button('Continue', wizard));
    expect(dialog('New song').className).toContain('w-[70vw]');
    type(within(dialog('New song')).getByLabelText('Lyrics'), 'First line\nSecond line');
    type(dialogField(dialog('New song'), 'Tempo'), '96');
    await clickAndSettle(button('Save song', dialog('New song')));

    expect(screen.queryByRole('dialog')).toBeNull();
    expect(rowTitles()).toEqual(['My Own Hymn', 'Older']);
    expect(getCachedSongs()?.map((song) => song.title)).toEqual(['My Own Hymn', 'Older']);
    const id = row('My Own Hymn').dataset.songId ?? '';
    expect(rowOf(t.db, 'songs', id)).toMatchObject({
      title: 'My Own Hymn',
      artist: 'Choir',
      lyrics: 'First line\nSecond line',
      theme_id: 'theme-void',
      tempo: 96,
      sync_dirty: 1,
    });
    expect((getCachedSongs()?.[0] as Song | undefined)?.theme.background).toBe(
      t.db.sqlite.prepare(`SELECT background FROM themes WHERE id = 'theme-void'`).pluck().get(),
    );
  });

  it('opens the wizard on the lyrics step with a picked online result', async () => {
    bridge.server.answer('search_lyrics', () => ({
      ok: true,
      value: [GRACE, { id: 'not a number', title: 'Broken', artist: 'x', lyrics: 'y' }],
    }));
    await openLoaded();
    const lookup = await searchPageLookup('amazing grace');
    expect(bridge.server.calls('search_lyrics').at(-1)?.args).toEqual({
      args: { title: 'amazing grace', artist: null },
    });
    expect(await within(lookup).findAllByRole('option')).toHaveLength(1);
    fireEvent.click(within(lookup).getByRole('option', { name: /Amazing Grace · John Newton/ }));

    const wizard = dialog('New song');
    expect(within(wizard).getByLabelText<HTMLTextAreaElement>('Lyrics').value).toBe(GRACE.lyrics);
    await clickAndSettle(button('Save song', wizard));
    expect(rowTitles()).toEqual(['Amazing Grace']);
    const id = row('Amazing Grace').dataset.songId ?? '';
    expect(rowOf(t.db, 'songs', id)).toMatchObject({ artist: 'John Newton', lyrics: GRACE.lyrics });
  });

  it('takes "Add song manually" from the page lookup as the title of a new song', async () => {
    bridge.server.answer('search_lyrics', () => ({ ok: false, error: 'Lyrics search is busy' }));
    await openLoaded();
    const lookup = await searchPageLookup('  rare tune ');
    expect((await within(lookup).findByRole('alert')).textContent).toBe(
      'Lyrics search is busy. Try again in a minute.',
    );
    fireEvent.click(button('Add song manually', lookup));
    expect(dialogField(dialog('New song'), 'Title').value).toBe('rare tune');
  });

  it('shows a refused tempo in the dialog and stores nothing; closing forgets the error', async () => {
    await openLoaded();
    fireEvent.click(newSongInHeader());
    await searchPageLookupIn(dialog('New song'), 'hymn');
    fireEvent.click(button('Add song manually', dialog('New song')));
    fireEvent.click(button('Continue', dialog('New song')));
    type(within(dialog('New song')).getByLabelText('Lyrics'), 'words');
    type(dialogField(dialog('New song'), 'Tempo'), '29');
    await clickAndSettle(button('Save song', dialog('New song')));
    expect(within(dialog('New song')).getByRole('alert').textContent).toBe(
      'Tempo must be 30 to 300 BPM',
    );
    expect(songCount()).toBe(0);

    fireEvent.keyDown(dialog('New song'), { key: 'Escape' });
    fireEvent.click(button('Discard', dialog('Discard the typed lyrics?')));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(newSongInHeader());
    const reopened = dialog('New song');
    expect(within(reopened).queryByRole('alert')).toBeNull();
    expect(within(reopened).getByRole('combobox', { name: 'Search songs' })).toBeTruthy();
  });

  it('keeps a song saved while an earlier load is still under way', async () => {
    insertSong('Stored');
    const held = heldSongs(t.repos.songs);
    await openPage({ ...t.repos, songs: held.songs });
    fireEvent.click(newSongInHeader());
    await searchPageLookupIn(dialog('New song'), 'late');
    fireEvent.click(button('Add song manually', dialog('New song')));
    fireEvent.click(button('Continue', dialog('New song')));
    type(within(dialog('New song')).getByLabelText('Lyrics'), 'words');
    await clickAndSettle(button('Save song', dialog('New song')));

    await act(async () => {
      held.release();
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(rowTitles()).toEqual(['late']);
    expect(songCount()).toBe(2);
  });
});

async function searchPageLookupIn(scope: HTMLElement, query: string) {
  type(within(scope).getByRole('combobox', { name: 'Search songs' }), query);
  await clickAndSettle(button('Search', scope));
  await within(scope).findByRole('status');
}

describe('edit song', () => {
  it('saves changes through the repository, replaces the row and drops the draft', async () => {
    const id = insertSong('Oceans', { artist: 'Hillside' });
    await openLoaded();
    fireEvent.click(button('Edit Oceans'));
    const editor = dialog('Edit song');
    expect(
      within(editor).getByText(
        'Update lyrics and look. Programs that use this song pick up the change.',
      ),
    ).toBeTruthy();
    type(dialogField(editor, 'Title'), 'Oceans (Where Feet May Fail)');
    type(dialogField(editor, 'BPM'), '66');
    await settle(900);
    expect(readSongDraft(id)?.title).toBe('Oceans (Where Feet May Fail)');

    await clickAndSettle(button('Save changes', editor));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(rowTitles()).toEqual(['Oceans (Where Feet May Fail)']);
    expect(within(row('Oceans (Where Feet May Fail)')).getByText('66 BPM')).toBeTruthy();
    expect(rowOf(t.db, 'songs', id)).toMatchObject({
      title: 'Oceans (Where Feet May Fail)',
      artist: 'Hillside',
      bpm: 66,
    });
    expect(localStorage.getItem(songDraftKey(id))).toBeNull();
    expect(getCachedSongs()?.[0]?.title).toBe('Oceans (Where Feet May Fail)');
  });

  it('opens a song with its newer draft, and keeps the draft and the dialog when a save is refused', async () => {
    const id = insertSong('Oceans');
    localStorage.setItem(
      songDraftKey(id),
      JSON.stringify({
        title: 'Draft title',
        artist: '',
        lyrics: 'draft words',
        themeId: '',
        tempo: '',
        bpm: '',
        savedAt: '2030-01-01T00:00:00.000Z',
      }),
    );
    await openLoaded();
    fireEvent.click(within(row('Oceans')).getByRole('button', { name: 'Edit Oceans' }));
    const editor = dialog('Edit song');
    expect(dialogField(editor, 'Title').value).toBe('Draft title');
    type(dialogField(editor, 'Tempo'), '500');
    await clickAndSettle(button('Save changes', editor));
    expect(within(dialog('Edit song')).getByRole('alert').textContent).toBe(
      'Tempo must be 30 to 300 BPM',
    );
    expect(rowOf(t.db, 'songs', id)).toMatchObject({ title: 'Oceans', tempo: null });

    fireEvent.keyDown(dialog('Edit song'), { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(readSongDraft(id)?.title).toBe('Draft title');
  });

  it.each([
    ['a title of blanks', 'Title', '   ', 'Title must be 1 to 200 characters'],
    ['no lyrics', 'Lyrics', '  ', 'Lyrics must be 1 to 20,000 characters'],
  ])('refuses to save %s and keeps the stored song', async (_, field, typed, message) => {
    const id = insertSong('Oceans');
    await openLoaded();
    fireEvent.click(button('Edit Oceans'));
    const editor = dialog('Edit song');
    type(dialogField(editor, field), typed);
    await clickAndSettle(button('Save changes', editor));
    expect(within(dialog('Edit song')).getByRole('alert').textContent).toBe(message);
    expect(rowOf(t.db, 'songs', id)).toMatchObject({
      title: 'Oceans',
      lyrics: 'Oceans line one\nOceans line two\nOceans line three',
    });
  });

  it('opens from the row menu as "Edit song"', async () => {
    insertSong('Psalm');
    await openLoaded();
    openMenu(button('More actions for Psalm'));
    const items = screen.getAllByRole('menuitem').map((item) => item.textContent);
    expect(items).toEqual(['Edit song', 'Delete song…']);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Edit song' }));
    expect(dialogField(dialog('Edit song'), 'Title').value).toBe('Psalm');
  });
});

describe('delete song', () => {
  it('asks first, then soft-deletes and takes the song out of the list and the cache', async () => {
    const keep = insertSong('Keep');
    const gone = insertSong('Gone');
    await openLoaded();
    const confirm = vi
      .spyOn(window, 'confirm')
      .mockReturnValueOnce(false)
      .mockReturnValueOnce(true);

    for (const expected of [['Gone', 'Keep'], ['Keep']]) {
      openMenu(button('More actions for Gone'));
      await clickAndSettle(screen.getByRole('menuitem', { name: 'Delete song…' }));
      expect(rowTitles()).toEqual(expected);
    }
    expect(confirm).toHaveBeenCalledWith('Delete “Gone”?');
    expect(rowOf(t.db, 'songs', gone).deleted_at).not.toBeNull();
    expect(rowOf(t.db, 'songs', gone).sync_dirty).toBe(1);
    expect(rowOf(t.db, 'songs', keep).deleted_at).toBeNull();
    expect(getCachedSongs()?.map((song) => song.title)).toEqual(['Keep']);
    expect(songsTabCount()).toBe('1');
  });

  it.each([
    [1, 'It is in 1 program; that setlist will no longer show it.'],
    [2, 'It is in 2 programs; those setlists will no longer show it.'],
  ])('names the %i program(s) that use the song before deleting it', async (count, note) => {
    const id = insertSong('Shared');
    for (let index = 0; index < count; index += 1) {
      const { id: programId } = await t.repos.programs.create({
        title: `Sunday ${index}`,
        scheduledOn: null,
      });
      await t.repos.programs.addSong({ programId, songId: id });
    }
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    await openLoaded();
    openMenu(button('More actions for Shared'));
    await clickAndSettle(screen.getByRole('menuitem', { name: 'Delete song…' }));
    expect(confirm).toHaveBeenCalledWith(`Delete “Shared”?\n\n${note}`);
    expect(rowOf(t.db, 'songs', id).deleted_at).toBeNull();
  });

  it('changes nothing on the page when the delete fails', async () => {
    insertSong('Stays');
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const failing = { ...t.repos.songs, delete: () => Promise.reject(new Error('locked')) };
    await openLoaded({ ...t.repos, songs: failing });
    openMenu(button('More actions for Stays'));
    await clickAndSettle(screen.getByRole('menuitem', { name: 'Delete song…' }));
    expect(rowTitles()).toEqual(['Stays']);
    expect(getCachedSongs()?.map((song) => song.title)).toEqual(['Stays']);
  });
});
