// @vitest-environment jsdom
// The programs list inside the app's routes, over a real migrated database.
// The handle can be told to fail statements of one kind, or to hold every
// answer, so the page's error and loading views are met the way a user would.
import { createMemoryHistory, RouterProvider } from '@tanstack/react-router';
import {
  act,
  cleanup,
  fireEvent,
  render,
  renderHook,
  screen,
  waitFor,
  within,
} from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import {
  getCachedPrograms,
  resetWarmLibraryCacheForTests,
  setCachedPrograms,
} from '../../app/cache/warm-library-cache';
import type { DesktopDatabase } from '../../core/db';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { createDesktopRepositories, type DesktopRepositories } from '../../app/repositories';
import { createAppRouter } from '../../app/routing/routes';
import { createProgramFunctions, liveRowClickerTokens } from '../server-functions';
import { ProgramsListFunctionsProvider } from './list-functions-context';
import { useProgramsList } from './use-programs-list';
import { standInWindowLayout } from '../../app/testing/page-fixture';

interface FaultyDatabase extends DesktopDatabase {
  /** Statements whose text matches are refused with the plug-in's kind of text. */
  failOn: RegExp | null;
  /** While set, every statement waits for it. */
  gate: Promise<void> | null;
}

function faulty(inner: DesktopDatabase): FaultyDatabase {
  const guarded =
    <T,>(run: (query: string, values?: readonly unknown[]) => Promise<T>) =>
    async (query: string, values?: readonly unknown[]): Promise<T> => {
      if (handle.gate !== null) await handle.gate;

      if (handle.failOn?.test(query)) return Promise.reject('disk I/O error');
      return run(query, values);
    };
  const handle: FaultyDatabase = {
    failOn: null,
    gate: null,
    select: guarded((query, values) => inner.select(query, values as never)) as never,
    execute: guarded((query, values) => inner.execute(query, values as never)),
  };
  return handle;
}

let db: SqliteTestDatabase;
let handle: FaultyDatabase;
let repos: DesktopRepositories;

beforeEach(() => {
  db = openMigratedDatabase();
  handle = faulty(db.database);
  repos = createDesktopRepositories({
    database: handle,
    mediaOrigin: 'http://localhost:17891',
    resolveMediaPath: (path) => Promise.resolve(`/data/Quarn/media/${path}`),
  });
  resetWarmLibraryCacheForTests();
  standInWindowLayout();
});
afterEach(() => {
  cleanup();
  db.close();
});

async function openPage() {
  const functions = createProgramFunctions({
    repositories: repos,
    database: () => Promise.resolve(handle),

    invoke: () => Promise.reject('no host here'),
    clickerTokens: liveRowClickerTokens(() => Promise.resolve(handle)),
  });
  const router = createAppRouter(createMemoryHistory({ initialEntries: ['/app'] }));
  render(
    <RepositoriesProvider repos={repos}>
      <ProgramsListFunctionsProvider functions={functions}>
        <RouterProvider router={router} />
      </ProgramsListFunctionsProvider>
    </RepositoriesProvider>,
  );
  await act(() => router.load());
  return router;
}

function localDay(offsetDays: number): string {
  const now = new Date();
  const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offsetDays);
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

async function program(title: string, scheduledOn: string | null = null): Promise<string> {
  return (await repos.programs.create({ title, scheduledOn })).id;
}

async function song(title: string, lyrics: string, tempo: number | null = null): Promise<string> {
  return (await repos.songs.create({ title, lyrics, tempo })).id;
}

async function media(title: string): Promise<string> {
  return (
    await repos.media.create({
      title,
      kind: 'image',
      relativePath: `${title}.png`,
      mimeType: 'image/png',
    })
  ).id;
}

const rowOf = (title: string) => {
  const link = screen.getByRole('link', { name: new RegExp(`^${title}`) });
  const row = link.closest('li');
  if (row === null) throw new Error(`no row for ${title}`);
  return row;
};

const sectionTitles = () =>
  screen.getAllByRole('heading', { level: 2 }).map((heading) => heading.textContent);

function rowsIn(section: string): string[] {
  const region = screen.getByRole('region', { name: section });
  return within(region)
    .getAllByRole('listitem')
    .map((item) => item.querySelector('a[href$="' + item.dataset.programId + '"] .truncate'))
    .map((title) => title?.textContent ?? '');
}

function openActions(title: string, action: 'Rename' | 'Duplicate' | 'Delete') {
  const trigger = screen.getByRole('button', { name: `Actions for ${title}` });
  fireEvent.keyDown(trigger, { key: 'Enter' });
  fireEvent.click(screen.getByRole('menuitem', { name: action }));
}

const programRow = (id: string) =>
  db.sqlite.prepare('SELECT * FROM programs WHERE id = ?').get(id) as Record<string, unknown>;

describe('programs list: a list left on screen', () => {
  // The builder's screen loads on its own after a create or a copy; until it
  // is in (or when the operator comes straight back) this list is what shows,
  // so it must already hold the new program.
  it.each([
    ['a create', (list: ReturnType<typeof useProgramsList>) => list.create('Vigil', '')],
    [
      'a copy',
      async (list: ReturnType<typeof useProgramsList>) =>
        list.duplicate((await repos.programs.listSummaries())[0]!.id),
    ],
  ])('shows the program made by %s without being opened again', async (_, act_) => {
    await program('Sunday');
    const functions = createProgramFunctions({
      repositories: repos,
      database: () => Promise.resolve(handle),
      invoke: () => Promise.reject('no host here'),
      clickerTokens: liveRowClickerTokens(() => Promise.resolve(handle)),
    });
    const { result } = renderHook(() => useProgramsList(repos.programs, functions));
    await waitFor(() => expect(result.current.programs?.length).toBe(1));
    let made: string | null = null;
    await act(async () => {
      made = await act_(result.current);
    });
    expect(made).not.toBeNull();
    await waitFor(() => expect(result.current.programs?.map((entry) => entry.id)).toContain(made));
  });
});

describe('programs list: what it shows', () => {
  it('puts programs under Upcoming, No date and Past with their badges, in list order', async () => {
    await program('Later service', localDay(20));
    await program('Sunday', localDay(0));
    const loose = await program('Loose ideas');
    await program('Last week', localDay(-1));
    const newer = await program('Newer ideas');
    const stamp = db.sqlite.prepare('UPDATE programs SET created_at = ? WHERE id = ?');
    stamp.run('2026-01-01T00:00:00.000Z', loose);
    stamp.run('2026-01-02T00:00:00.000Z', newer);
    await openPage();
    await screen.findByText('Sunday');

    expect(sectionTitles()).toEqual(['Upcoming', 'No date', 'Past']);
    expect(rowsIn('Upcoming')).toEqual(['Sunday', 'Later service']);
    // Undated programs come newest first.
    expect(rowsIn('No date')).toEqual(['Newer ideas', 'Loose ideas']);
    expect(rowsIn('Past')).toEqual(['Last week']);

    expect(within(rowOf('Sunday')).getByText('Today')).toBeTruthy();
    expect(within(rowOf('Last week')).getByText('Yesterday')).toBeTruthy();
    const later = new Date();
    later.setDate(later.getDate() + 20);
    const monthDay = `${later.toLocaleString('en-US', { month: 'short' })} ${later.getDate()}`;
    expect(within(rowOf('Later service')).getByText(monthDay)).toBeTruthy();
    expect(within(rowOf('Loose ideas')).queryByText(/Today|ago|Coming/)).toBeNull();
  });

  it('shows counts, the play button and the pacing estimate per program', async () => {
    const slow = await song('Slow', 'One line\nTwo line');
    const counted = await song('Counted', 'Glory\nHallelujah', 120);
    const picture = await media('Welcome');

    const untimed = await program('Untimed');
    for (let i = 0; i < 3; i += 1)
      await repos.programs.addSong({ programId: untimed, songId: slow });
    const mixed = await program('Mixed');
    await repos.programs.addSong({ programId: mixed, songId: counted });
    await repos.programs.addMedia({ programId: mixed, mediaId: picture });
    const pictures = await program('Pictures');
    await repos.programs.addMedia({ programId: pictures, mediaId: picture });
    await program('Nothing yet');
    await openPage();
    await screen.findByText('Untimed');

    const untimedRow = within(rowOf('Untimed'));
    expect(untimedRow.getByText('3 songs')).toBeTruthy();
    const estimate = untimedRow.getByText(/^About \d+ min · 3 no tempo$/);
    expect(estimate.getAttribute('title')).toBe(
      'Estimate from lyric slides at set tempos; media is not timed',
    );

    const mixedRow = within(rowOf('Mixed'));
    expect(mixedRow.getByText('1 song • 1 media')).toBeTruthy();
    expect(mixedRow.getByText('About 1 min')).toBeTruthy();

    // Media alone is played but not timed.
    const picturesRow = within(rowOf('Pictures'));
    expect(picturesRow.getByText('1 media')).toBeTruthy();
    expect(picturesRow.queryByText(/^About/)).toBeNull();
    const play = picturesRow.getByRole('link', { name: 'Play Pictures' });
    expect(play.getAttribute('href')).toBe(`/app/programs/${pictures}/run`);

    const emptyRow = within(rowOf('Nothing yet'));
    expect(emptyRow.getByText('Empty setlist')).toBeTruthy();
    const disabled = emptyRow.getByRole('button', { name: 'Play Nothing yet (empty setlist)' });
    expect((disabled as HTMLButtonElement).disabled).toBe(true);
    expect(emptyRow.getByRole('link', { name: /^Nothing yet/ }).getAttribute('href')).toBe(
      `/app/programs/${(await repos.programs.listSummaries()).find((p) => p.title === 'Nothing yet')?.id}`,
    );
  });

  it('filters by title only, in any letter case', async () => {
    const amazing = await song('Amazing', 'Grace so sweet\nThat saved me');
    const easter = await program('Easter Sunday');
    await repos.programs.addSong({ programId: easter, songId: amazing });
    await program('Christmas Eve');
    await openPage();
    await screen.findByText('Easter Sunday');

    const search = screen.getByLabelText('Search');
    expect(search.id).toBe('desktop-programs-search');
    fireEvent.change(search, { target: { value: '  eAS ' } });
    expect(screen.getByText('Easter Sunday')).toBeTruthy();
    expect(screen.queryByText('Christmas Eve')).toBeNull();

    fireEvent.change(search, { target: { value: 'grace' } });
    expect(screen.getByText('No programs match your search.')).toBeTruthy();
  });

  it('shows the cached list at once and the loading view only without one', async () => {
    const id = await program('Stored');
    let open!: () => void;
    handle.gate = new Promise((resolve) => (open = resolve));
    setCachedPrograms([
      { id, title: 'From cache', scheduledOn: null, songCount: 0, mediaCount: 0 },
    ]);
    await openPage();
    expect(screen.getByText('From cache')).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
    open();
    await screen.findByText('Stored');
    expect(getCachedPrograms()?.map((p) => p.title)).toEqual(['Stored']);

    cleanup();
    resetWarmLibraryCacheForTests();
    handle.gate = new Promise((resolve) => (open = resolve));
    await openPage();
    expect(screen.getByRole('status').textContent).toBe('Loading programs');
    open();
    await screen.findByText('Stored');
  });

  it('offers a first program when there is none', async () => {
    await openPage();
    await screen.findByText('No programs yet');
    expect(
      screen.getByText('Create a program to build a setlist for your next service.'),
    ).toBeTruthy();
    expect(screen.getAllByRole('button', { name: 'New program' })).toHaveLength(2);
  });
});

describe('programs list: changes', () => {
  it('creates a program and opens its builder', async () => {
    const router = await openPage();
    await screen.findByText('No programs yet');
    fireEvent.click(screen.getAllByRole('button', { name: 'New program' })[0]!);
    const dialog = screen.getByRole('dialog', { name: 'New program' });
    fireEvent.change(within(dialog).getByLabelText('Title'), { target: { value: ' Easter ' } });
    fireEvent.change(within(dialog).getByLabelText('Run date (optional)'), {
      target: { value: '2026-04-05' },
    });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create' }));

    await waitFor(() => expect(router.state.location.pathname).toMatch(/^\/app\/programs\/.+/));
    const id = router.state.location.pathname.split('/').at(-1)!;
    expect(programRow(id)).toMatchObject({
      title: 'Easter',
      scheduled_on: '2026-04-05',
      override_enabled: 1,
      deleted_at: null,
    });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['with programs on screen, as the alert line', true],
    ['with none yet, as the error view', false],
  ])('refuses a title of spaces %s, keeping the dialog open', async (_, withProgram) => {
    if (withProgram) await program('Existing');
    await openPage();
    await screen.findByText(withProgram ? 'Existing' : 'No programs yet');
    fireEvent.click(screen.getAllByRole('button', { name: 'New program' })[0]!);
    const dialog = screen.getByRole('dialog', { name: 'New program' });
    fireEvent.change(within(dialog).getByLabelText('Title'), { target: { value: '   ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create' }));

    // Told inside the dialog, where it can be read, and on the page's own line behind it.
    expect((await within(dialog).findByRole('alert')).textContent).toBe('Title is required.');
    const alert = screen
      .getAllByText('Title is required.')
      .find((text) => !dialog.contains(text)) as HTMLElement;
    expect(screen.getByRole('dialog', { name: 'New program' })).toBeTruthy();
    // The open dialog hides the page from assistive technology, hence `hidden`.
    const tryAgain = within(alert.closest('[role="alert"]') as HTMLElement).queryByRole('button', {
      name: 'Try again',
      hidden: true,
    });
    expect(tryAgain !== null).toBe(!withProgram);
    expect(db.sqlite.prepare('SELECT COUNT(*) AS n FROM programs').get()).toEqual({
      n: withProgram ? 1 : 0,
    });
  });

  it('shows its own sentence when the create fails in the database', async () => {
    await program('Existing');
    await openPage();
    await screen.findByText('Existing');
    handle.failOn = /^INSERT INTO programs/;
    fireEvent.click(screen.getAllByRole('button', { name: 'New program' })[0]!);
    const dialog = screen.getByRole('dialog', { name: 'New program' });
    fireEvent.change(within(dialog).getByLabelText('Title'), { target: { value: 'Vigil' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create' }));
    // The plug-in's own text is what the operator sees when it gives one.
    expect((await within(dialog).findByRole('alert')).textContent).toBe('disk I/O error');
  });

  it('renames with the trimmed title, marks the row and reloads the list', async () => {
    const id = await program('Sunday');
    db.sqlite.prepare('UPDATE programs SET sync_dirty = 0').run();
    await openPage();
    await screen.findByText('Sunday');
    openActions('Sunday', 'Rename');
    const dialog = screen.getByRole('dialog', { name: 'Rename program' });
    const field = within(dialog).getByLabelText<HTMLInputElement>('Title');
    expect(field.value).toBe('Sunday');
    expect(field.maxLength).toBe(200);
    fireEvent.change(field, { target: { value: '  Palm Sunday  ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));

    await screen.findByText('Palm Sunday');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(programRow(id)).toMatchObject({ title: 'Palm Sunday', sync_dirty: 1 });
  });

  it('duplicates a program and opens the copy', async () => {
    const amazing = await song('Amazing', 'Grace so sweet');
    const id = await program('Sunday', localDay(3));
    await repos.programs.addSong({ programId: id, songId: amazing });
    const router = await openPage();
    await screen.findByText('Sunday');
    openActions('Sunday', 'Duplicate');

    await waitFor(() => expect(router.state.location.pathname).not.toBe('/app'));
    const copy = router.state.location.pathname.split('/').at(-1)!;
    expect(copy).not.toBe(id);
    expect(programRow(copy)).toMatchObject({ title: 'Sunday copy', scheduled_on: null });
    expect(
      db.sqlite.prepare('SELECT song_id FROM program_entries WHERE program_id = ?').all(copy),
    ).toEqual([{ song_id: amazing }]);
  });

  it('deletes after asking, dropping the program from the screen and the cache', async () => {
    const id = await program('Sunday');
    await program('Keep me');
    await openPage();
    await screen.findByText('Sunday');
    openActions('Sunday', 'Delete');
    const dialog = screen.getByRole('dialog', { name: 'Delete Sunday?' });
    expect(
      within(dialog).getByText(
        'This removes the setlist from this computer. Songs in your library stay saved.',
      ),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));

    await waitFor(() => expect(screen.queryByText('Sunday')).toBeNull());
    expect(screen.getByText('Keep me')).toBeTruthy();
    expect(getCachedPrograms()?.map((p) => p.title)).toEqual(['Keep me']);
    expect(programRow(id).deleted_at).not.toBeNull();
  });

  it.each<[string, 'Rename' | 'Duplicate' | 'Delete', RegExp, string]>([
    ['rename', 'Rename', /^UPDATE programs SET title/, 'Could not rename program.'],
    ['duplicate', 'Duplicate', /^INSERT INTO programs/, 'Could not duplicate program.'],
    ['delete', 'Delete', /^UPDATE program_entries/, 'Could not delete program.'],
  ])('shows a failed %s in the alert line and keeps the list', async (_, action, fault, text) => {
    await program('Sunday');
    const router = await openPage();
    await screen.findByText('Sunday');
    handle.failOn = fault;
    openActions('Sunday', action);
    const dialog = screen.queryByRole('dialog');
    if (dialog !== null) {
      const confirm = action === 'Rename' ? 'Save' : 'Delete';
      fireEvent.click(within(dialog).getByRole('button', { name: confirm }));
    }
    // A failed change keeps its dialog open over the page.
    expect((await screen.findByRole('alert', { hidden: true })).textContent).toBe(text);
    expect(screen.getByText('Sunday')).toBeTruthy();
    expect(router.state.location.pathname).toBe('/app');

    // A later successful load clears it.
    handle.failOn = null;
    if (dialog !== null) fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    openActions('Sunday', 'Rename');
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  });

  it('shows a failed load as the error view and loads again on "Try again"', async () => {
    await program('Sunday');
    handle.failOn = /^SELECT/;
    await openPage();
    const alert = await screen.findByRole('alert');
    expect(within(alert).getByText('Could not load programs.')).toBeTruthy();
    handle.failOn = null;
    fireEvent.click(within(alert).getByRole('button', { name: 'Try again' }));
    await screen.findByText('Sunday');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
