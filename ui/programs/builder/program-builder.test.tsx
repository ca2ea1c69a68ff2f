// @vitest-environment jsdom
// The setlist builder inside the app's routes, over a real migrated database:
// a change draws the rows it touched and leaves the others, and the library
// panel, as they were. A row's draws are counted where it names its entry's kind,
// a library song row's where it writes the song's meta line.
import {
  act,
  cleanup,
  createEvent,
  fireEvent,
  screen,
  waitFor,
  within,
} from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openRoute,
  standInWindowLayout,
  withPageRepositories,
} from '../../app/testing/page-fixture';
import { TooltipProvider } from '../../core/kit';
import { createSongFunctions } from '../../library/songs/editor/song-functions';
import { createProgramFunctions } from '../server-functions/program-functions';
import { BuilderFunctionsContext, type BuilderFunctions } from './builder-functions';
import type { ProgramItem } from '../repository/program-records';
import { RunDeckPage } from '../../app/routing/screens';

const drawn = vi.hoisted(() => ({ rows: [] as string[], librarySongs: [] as string[] }));

vi.mock('./builder-model', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./builder-model')>();
  return {
    ...actual,
    entryKind: (item: Pick<ProgramItem, 'entryId' | 'song' | 'slideDeckId' | 'cue'>) => {
      drawn.rows.push(item.entryId);
      return actual.entryKind(item);
    },
    songMetaText: (song: Parameters<typeof actual.songMetaText>[0]) => {
      drawn.librarySongs.push((song as { title?: string }).title ?? '');
      return actual.songMetaText(song);
    },
  };
});

const page = withPageRepositories();

beforeEach(() => {
  standInWindowLayout();
  Element.prototype.scrollIntoView = function scrollIntoView() {};
});
afterEach(() => {
  vi.restoreAllMocks();
});

/** A program holding the first `held` songs of a library of `songs`. */
async function seedProgram(songs: number, held: number): Promise<string> {
  const { repos } = page.t;
  const { id: programId } = await repos.programs.create({ title: 'Sunday', scheduledOn: null });
  for (let i = 0; i < songs; i += 1) {
    const song = await repos.songs.create({ title: `Song ${i}`, lyrics: `Line of song ${i}` });
    if (i < held) await repos.programs.addSong({ programId, songId: song.id });
  }
  return programId;
}

/** A program holding songs 0 to 7 of a library of 12. */
async function openBuilder(): Promise<void> {
  await openProgram(await seedProgram(12, 8));
  await waitFor(() => expect(rows()).toHaveLength(8));
}

/** Opens the program's route; its read waits for `held` when given. */
async function openProgram(programId: string, held?: Promise<void>): Promise<void> {
  const { repos, db } = page.t;
  const programs = createProgramFunctions({
    repositories: repos,
    database: () => Promise.resolve(db.database),
    invoke: () => Promise.reject('no host here'),
    clickerTokens: { read: () => Promise.resolve(''), save: () => Promise.resolve() },
  });
  const functions: BuilderFunctions = {
    programs: {
      ...programs,
      getProgramBuilderPageFn: async (input) => {
        await held;
        return programs.getProgramBuilderPageFn(input);
      },
    },
    songs: createSongFunctions({
      repositories: repos,
      database: () => Promise.resolve(db.database),
    }),
  };
  await openRoute(`/app/programs/${programId}`, repos, (routes) => (
    <BuilderFunctionsContext.Provider value={functions}>
      <TooltipProvider>{routes}</TooltipProvider>
    </BuilderFunctionsContext.Provider>
  ));
}

const rows = () => [...document.querySelectorAll<HTMLElement>('[data-setlist-row]')];
const entryIds = () => rows().map((row) => row.dataset.entryId!);
const titles = () => rows().map((row) => row.getAttribute('aria-label'));

/** Waits until no change runs: every "+" of the library is on again. */
async function settled(): Promise<void> {
  await waitFor(() => {
    const adds = screen.getAllByRole('button', { name: /^Add .* to setlist$/ });
    expect(adds.every((button) => !(button as HTMLButtonElement).disabled)).toBe(true);
  });
}

function startCounting(): void {
  drawn.rows.length = 0;
  drawn.librarySongs.length = 0;
}

async function removeFromMenu(title: string): Promise<void> {
  const trigger = screen.getByRole('button', { name: `More actions for ${title}` });
  fireEvent.keyDown(trigger, { key: 'Enter' });
  const remove = await screen.findByRole('menuitem', { name: 'Remove' });
  startCounting();
  fireEvent.click(remove);
}

describe('a change in the setlist builder', () => {
  it('draws only the new row and the one whose "Move down" it opens on "+"', async () => {
    await openBuilder();
    const before = entryIds();
    startCounting();
    fireEvent.click(screen.getByRole('button', { name: 'Add Song 9 to setlist' }));
    await waitFor(() => expect(rows()).toHaveLength(9));
    await settled();
    const added = entryIds().filter((id) => !before.includes(id));
    expect(added).toHaveLength(1);
    expect(new Set(drawn.rows)).toEqual(new Set([before[7], added[0]]));
    expect(drawn.rows.filter((id) => id === added[0])).toHaveLength(1);
    expect(screen.queryByRole('button', { name: 'Add Song 9 to setlist' })).toBeNull();
  });

  it('draws only the rows whose number changed on a remove', async () => {
    await openBuilder();
    const before = entryIds();
    await removeFromMenu('Song 7');
    await waitFor(() => expect(rows()).toHaveLength(7));
    await settled();
    // The row above loses its "Move down"; no other row changed.
    expect(drawn.rows).toEqual([before[6]]);

    await removeFromMenu('Song 1');
    await waitFor(() => expect(rows()).toHaveLength(6));
    await settled();
    expect(titles()).toEqual([
      '1. Song 0',
      '2. Song 2',
      '3. Song 3',
      '4. Song 4',
      '5. Song 5',
      '6. Song 6',
    ]);
    expect(new Set(drawn.rows)).toEqual(new Set(before.slice(2, 7)));
  });

  it('draws only the two rows a move swaps, and not the library panel', async () => {
    await openBuilder();
    const before = entryIds();
    startCounting();
    const row = rows()[4]!;
    act(() => row.focus());
    fireEvent.keyDown(row, { key: 'ArrowUp', altKey: true });
    await waitFor(() => expect(titles()[3]).toBe('4. Song 4'));
    await settled();
    expect(new Set(drawn.rows)).toEqual(new Set([before[3], before[4]]));
    expect(drawn.librarySongs).toEqual([]);
  });

  it('draws the dropped row and the rows after it on a drop from the library', async () => {
    await openBuilder();
    const before = entryIds();
    // jsdom lays nothing out: the rows stand 70 px apart, 68 px tall.
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (
      this: Element,
    ) {
      const top = rows().indexOf(this as HTMLElement) * 70;
      return {
        top,
        height: 68,
        bottom: top + 68,
        left: 0,
        right: 0,
        width: 0,
        x: 0,
        y: top,
      } as DOMRect;
    });
    const library = screen.getByRole('region', { name: 'Add to setlist' });
    const song = within(library).getByText('Song 10').closest('li')!;
    const target = rows()[6]!;
    const data = new Map<string, string>();
    const dataTransfer = {
      setData: (kind: string, value: string) => data.set(kind, value),
      getData: (kind: string) => data.get(kind) ?? '',
      effectAllowed: 'all',
      dropEffect: 'none',
    };
    fireEvent.dragStart(song, { dataTransfer });
    // Above the middle of the seventh row: the song lands before it. jsdom's drag
    // events carry no pointer place of their own.
    const at = (make: typeof createEvent.drop) => {
      const event = make(target, { dataTransfer });
      Object.defineProperty(event, 'clientY', { value: 6 * 70 + 10 });
      return event;
    };
    fireEvent(target, at(createEvent.dragOver));
    startCounting();
    fireEvent(target, at(createEvent.drop));
    await waitFor(() => expect(rows()).toHaveLength(9));
    await settled();
    expect(titles().slice(5)).toEqual(['6. Song 5', '7. Song 10', '8. Song 6', '9. Song 7']);
    const dropped = entryIds()[6]!;
    expect(new Set(drawn.rows)).toEqual(new Set([dropped, before[6], before[7]]));
    expect(drawn.rows.filter((id) => id === dropped)).toHaveLength(1);
  });
});

describe('a library larger than the songs the builder opens with', () => {
  it('draws the first songs, holds a search until the whole list is in, then searches it', async () => {
    const programId = await seedProgram(60, 2);
    const songs = page.t.repos.songs;
    const readWhole = songs.listSummaries.bind(songs);
    let release = () => {};
    const held = new Promise<void>((resolve) => {
      release = resolve;
    });
    const whole = vi.spyOn(songs, 'listSummaries').mockImplementation(async () => {
      await held;
      return readWhole();
    });
    await openProgram(programId);
    await waitFor(() => expect(rows()).toHaveLength(2));
    const library = screen.getByRole('region', { name: 'Add to setlist' });
    const songsTab = within(library).getByRole('tab', { name: /^Songs/ });
    const adds = () =>
      within(library).queryAllByRole('button', { name: /^Add Song \d+ to setlist$/ });
    // Of the first songs only, but counted over the whole library.
    expect(adds().length).toBeGreaterThan(0);
    expect(songsTab.textContent).toBe('Songs58');
    expect(within(library).getByText('2 songs already in this setlist are hidden.')).toBeTruthy();

    // A scroll of the panel asks for the whole list, well before the builder's moment.
    fireEvent.scroll(within(library).getByRole('tabpanel'));
    await waitFor(() => expect(whole).toHaveBeenCalledTimes(1), { timeout: 300 });

    const search = library.querySelector<HTMLInputElement>('#program-library-search')!;
    fireEvent.change(search, { target: { value: 'Song 1' } });
    expect(within(library).getByText('Loading songs')).toBeTruthy();
    expect(adds()).toEqual([]);
    expect(songsTab.textContent).toBe('Songs');

    release();
    // Songs 10 to 19; "Song 1" is in the setlist.
    await waitFor(() => expect(songsTab.textContent).toBe('Songs10'));
    expect(within(library).queryByText('Loading songs')).toBeNull();
    expect(
      adds()
        .map((button) => button.getAttribute('aria-label'))
        .sort(),
    ).toEqual(Array.from({ length: 10 }, (_, n) => `Add Song ${10 + n} to setlist`).sort());
    expect(whole).toHaveBeenCalledTimes(1);
  });
});

describe("the run deck's chunk", () => {
  const idle = new Map<number, IdleRequestCallback>();
  let nextHandle = 0;
  /** Runs what waits for an idle window, as a browser would with nothing else to do. */
  const runIdle = () => {
    const waiting = [...idle.values()];
    idle.clear();
    for (const callback of waiting) callback({ didTimeout: false, timeRemaining: () => 50 });
  };
  beforeEach(() => {
    window.requestIdleCallback = (callback) => {
      nextHandle += 1;
      idle.set(nextHandle, callback);
      return nextHandle;
    };
    window.cancelIdleCallback = (handle) => idle.delete(handle);
  });
  afterEach(() => {
    // The page unmounts (and cancels what it waits for) while the stand-ins are there.
    cleanup();
    idle.clear();
    // jsdom has no idle callbacks of its own.
    delete (window as Partial<Window>).requestIdleCallback;
    delete (window as Partial<Window>).cancelIdleCallback;
  });

  it('loads when the window is idle once the builder has drawn, not while it reads', async () => {
    const programId = await seedProgram(3, 2);
    const preload = vi.spyOn(RunDeckPage, 'preload').mockResolvedValue(undefined);
    let release = () => {};
    const held = new Promise<void>((resolve) => {
      release = resolve;
    });
    await openProgram(programId, held);
    expect(screen.getByText('Loading setlist')).toBeTruthy();
    // The read leaves the window idle; the deck's chunk must not take that moment.
    runIdle();
    expect(preload).not.toHaveBeenCalled();

    release();
    await waitFor(() => expect(rows()).toHaveLength(2));
    runIdle();
    expect(preload).toHaveBeenCalledTimes(1);
  });
});
