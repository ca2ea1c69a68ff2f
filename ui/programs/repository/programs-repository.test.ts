// The programs repository on a real migrated database: entry limit, ordering,
// remove and undo, duplicate, sync marks and loading with missing references.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenes } from '../../library/slides/testing/scenes';
import {
  markAllSynced,
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { createDesktopRepositories } from '../../app/repositories';
import type { DesktopDatabase, SqlRow, SqlValue } from '../../core/db';
import type { OwnedProgram } from './program-records';
import type { ProgramsRepository } from './programs-repository';

let t: TestRepositories;
// Song titles count up through a test, so every song is told apart by title.
let songNumber = 0;
beforeEach(() => {
  t = openTestRepositories();
  songNumber = 0;
});
afterEach(() => {
  vi.useRealTimers();
  t.close();
});

const programs = () => t.repos.programs;

async function newProgram(title = 'Sunday'): Promise<string> {
  return (await programs().create({ title, scheduledOn: null })).id;
}

async function newSongs(count: number): Promise<string[]> {
  const ids: string[] = [];
  for (let index = 0; index < count; index += 1) {
    const title = `Song ${songNumber++}`;
    ids.push((await t.repos.songs.create({ title, lyrics: 'Words' })).id);
  }
  return ids;
}

async function programWithSongs(count: number) {
  const programId = await newProgram();
  const songIds = await newSongs(count);
  let program: OwnedProgram | null = null;
  for (const songId of songIds) program = await programs().addSong({ programId, songId });
  return { programId, songIds, program: program ?? (await programs().getOwned(programId)) };
}

const titles = (program: OwnedProgram) => program.items.map((item) => item.cue.title);
const positions = (program: OwnedProgram) => program.items.map((item) => item.position);

function entryRows(programId: string) {
  return t.db.sqlite
    .prepare('SELECT * FROM program_entries WHERE program_id = ? ORDER BY position, rowid')
    .all(programId) as Record<string, unknown>[];
}

describe('create, rename, schedule and list', () => {
  it('refuses a blank title', async () => {
    await expect(programs().create({ title: '  ', scheduledOn: null })).rejects.toThrow(
      'Title is required.',
    );
    const id = await newProgram();
    await expect(programs().rename(id, ' ')).rejects.toThrow('Title is required.');
  });

  it('lists dated before undated, by date, then newest first, with visible entry counts', async () => {
    vi.useFakeTimers();
    const made: Record<string, string> = {};
    for (const [index, [title, date]] of (
      [
        ['undated old', null],
        ['late', '2026-05-10'],
        ['undated new', null],
        ['early', '2026-05-03'],
      ] as const
    ).entries()) {
      vi.setSystemTime(Date.UTC(2025, 0, 1 + index));
      made[title] = (await programs().create({ title, scheduledOn: date })).id;
    }
    vi.useRealTimers();
    const [kept, deleted] = await newSongs(2);
    const deck = await t.repos.slides.create({ title: 'Deck', scenes: scenes(1) });
    const gone = await t.repos.slides.create({ title: 'Gone', scenes: scenes(1) });
    const early = made.early ?? '';
    for (const songId of [kept, deleted])
      await programs().addSong({ programId: early, songId: songId ?? '' });
    for (const slideDeckId of [deck.id, gone.id])
      await programs().addSlideDeck({ programId: early, slideDeckId });
    await t.repos.songs.delete(deleted ?? '');
    await t.repos.slides.delete(gone.id);

    const list = await programs().listSummaries();
    expect(list.map((p) => p.title)).toEqual(['early', 'late', 'undated new', 'undated old']);
    // What the run deck would show: entries whose song or deck was deleted are not counted.
    expect(list[0]).toMatchObject({ scheduledOn: '2026-05-03', songCount: 1, mediaCount: 1 });
    expect((await programs().getOwned(early))?.items).toHaveLength(2);
  });

  it('marks the program on rename and schedule', async () => {
    const id = await newProgram();
    for (const change of [
      () => programs().rename(id, ' Easter '),
      () => programs().updateSchedule(id, '2026-04-05'),
    ]) {
      markAllSynced(t.db, 'programs');
      await change();
      expect(rowOf(t.db, 'programs', id).sync_dirty).toBe(1);
    }
    expect(rowOf(t.db, 'programs', id)).toMatchObject({
      title: 'Easter',
      scheduled_on: '2026-04-05',
    });
  });
});

describe('adding entries', () => {
  it('appends after the highest position, removed entries included', async () => {
    const { programId, program } = await programWithSongs(2);
    await programs().removeEntry(programId, program?.items[1]?.entryId ?? '');
    const [extra] = await newSongs(1);
    const after = await programs().addSong({ programId, songId: extra ?? '' });
    expect(positions(after)).toEqual([0, 2]);
  });

  it('puts an entry added at an index before the entry there and renumbers', async () => {
    const { programId } = await programWithSongs(3);
    const [extra] = await newSongs(1);
    const after = await programs().addSong({ programId, songId: extra ?? '', index: 1 });
    expect(titles(after)).toEqual(['Song 0', 'Song 3', 'Song 1', 'Song 2']);
    expect(positions(after)).toEqual([0, 1, 2, 3]);
    expect(after).toEqual(await programs().getOwned(programId));
    const past = await programs().addSong({ programId, songId: extra ?? '', index: 99 });
    expect(titles(past).at(-1)).toBe('Song 3');
  });

  // The whole-program add and the "+" that answers only the new item.
  const adds = {
    addSong: async (programId: string, songId: string) =>
      (await programs().addSong({ programId, songId })).items.length,
    appendEntry: async (programId: string, songId: string) => {
      await programs().appendEntry({ programId, kind: 'song', refId: songId });
      return (await programs().getOwned(programId))?.items.length;
    },
  };

  it.each(Object.entries(adds))(
    '%s refuses a 41st visible entry but accepts it while one song is deleted',
    async (_name, add) => {
      const { programId, songIds } = await programWithSongs(40);
      const [extra] = await newSongs(1);
      await expect(add(programId, extra ?? '')).rejects.toThrow('This program is full.');
      await t.repos.songs.delete(songIds[5] ?? '');
      expect(await add(programId, extra ?? '')).toBe(40);
    },
  );

  it.each(
    Object.entries(adds).flatMap(([name, add]) => [
      [name, 'missing', add] as const,
      [name, 'deleted', add] as const,
    ]),
  )('%s refuses a %s program', async (_name, which, add) => {
    const programId =
      which === 'missing' ? 'a1b2c3d4-0000-4000-8000-000000000000' : await newProgram();
    if (which === 'deleted') await programs().delete(programId);
    const [songId] = await newSongs(1);
    await expect(add(programId, songId ?? '')).rejects.toThrow('Program not found.');
  });

  it('appends a song, a media item and a deck, each answered as the setlist then shows it', async () => {
    const { programId, program } = await programWithSongs(2);
    await programs().removeEntry(programId, program?.items[1]?.entryId ?? '');
    const [songId] = await newSongs(1);
    t.files.add('pictures/one.png');
    const media = await t.repos.media.create({
      title: 'Picture',
      kind: 'image',
      relativePath: 'pictures/one.png',
      mimeType: 'image/png',
    });
    const deck = await t.repos.slides.create({ title: 'Deck', scenes: scenes(2) });
    for (const [kind, refId] of [
      ['song', songId ?? ''],
      ['media', media.id],
      ['slides', deck.id],
    ] as const) {
      const item = await programs().appendEntry({ programId, kind, refId });
      expect(item).toEqual((await programs().getOwned(programId))?.items.at(-1));
    }
    expect(positions((await programs().getOwned(programId))!)).toEqual([0, 2, 3, 4]);
    expect(entryRows(programId).at(-1)).toMatchObject({ sync_dirty: 1, deleted_at: null });
  });

  it('answers no item for a song deleted from the library, as the setlist shows none', async () => {
    const { programId } = await programWithSongs(1);
    const [songId] = await newSongs(1);
    await t.repos.songs.delete(songId ?? '');
    expect(await programs().appendEntry({ programId, kind: 'song', refId: songId ?? '' })).toBe(
      null,
    );
    expect((await programs().getOwned(programId))?.items).toHaveLength(1);
  });

  it('"+" reads back only the row it added, however long the setlist', async () => {
    const { programId } = await programWithSongs(30);
    const [songId] = await newSongs(1);
    let rowsRead = 0;
    const database = t.db.database;
    const repos = createDesktopRepositories({
      database: {
        select: async <Row extends SqlRow = SqlRow>(
          query: string,
          values?: readonly SqlValue[],
        ) => {
          const rows = await database.select<Row>(query, values);
          rowsRead += rows.length;
          return rows;
        },
        execute: (query, values) => database.execute(query, values),
      },
      mediaOrigin: 'http://localhost:17891',
      resolveMediaPath: () => Promise.reject('Media file not found.'),
      writeSlideImage: () => Promise.reject(new Error('unused')),
    });
    await repos.programs.appendEntry({ programId, kind: 'song', refId: songId ?? '' });
    // The entry, its song and the song's theme.
    expect(rowsRead).toBe(3);
  });

  it('rejects a song id that does not exist with the database’s text', async () => {
    const programId = await newProgram();
    await expect(programs().addSong({ programId, songId: 'nope' })).rejects.toMatch(/FOREIGN KEY/);
  });
});

describe('reorderSong', () => {
  it.each([
    ['0 to index 3 lands third', 0, 3, ['Song 1', 'Song 2', 'Song 0', 'Song 3']],
    ['3 to index 0 goes first', 3, 0, ['Song 3', 'Song 0', 'Song 1', 'Song 2']],
    ['1 to a large index goes last', 1, 50, ['Song 0', 'Song 2', 'Song 3', 'Song 1']],
    ['2 to a negative index goes first', 2, -4, ['Song 2', 'Song 0', 'Song 1', 'Song 3']],
  ])('moving %s', async (_case, from, index, expected) => {
    const { programId, program } = await programWithSongs(4);
    markAllSynced(t.db, 'program_entries');
    const after = await programs().reorderSong(
      programId,
      program?.items[from]?.entryId ?? '',
      index,
    );
    expect(titles(after)).toEqual(expected);
    expect(positions(after)).toEqual([0, 1, 2, 3]);
    expect(entryRows(programId).every((row) => row.sync_dirty === 1)).toBe(true);
  });

  it('refuses an entry that is not visible', async () => {
    const { programId, program } = await programWithSongs(2);
    const entryId = program?.items[0]?.entryId ?? '';
    await programs().removeEntry(programId, entryId);
    await expect(programs().reorderSong(programId, entryId, 1)).rejects.toThrow('Entry not found.');
  });
});

describe('removing and restoring entries', () => {
  it('removes only entries of the program named, at most 40, with one time stamp', async () => {
    const mine = await programWithSongs(3);
    const other = await programWithSongs(1);
    const ids = [
      ...(mine.program?.items.slice(0, 2).map((item) => item.entryId) ?? []),
      other.program?.items[0]?.entryId ?? '',
    ];
    markAllSynced(t.db, 'program_entries');

    const after = await programs().removeEntries(mine.programId, ids);
    expect(titles(after)).toEqual(['Song 2']);
    expect((await programs().getOwned(other.programId))?.items).toHaveLength(1);
    const removed = entryRows(mine.programId).filter((row) => row.deleted_at !== null);
    expect(removed).toHaveLength(2);
    expect(new Set(removed.map((row) => row.deleted_at)).size).toBe(1);
    expect(removed.every((row) => row.sync_dirty === 1 && row.updated_at === row.deleted_at)).toBe(
      true,
    );
    expect(entryRows(other.programId)[0]).toMatchObject({ deleted_at: null, sync_dirty: 0 });
  });

  it('changes nothing for an empty list', async () => {
    const { programId } = await programWithSongs(1);
    markAllSynced(t.db, 'program_entries');
    expect((await programs().removeEntries(programId, [])).items).toHaveLength(1);
    expect(entryRows(programId)[0]?.sync_dirty).toBe(0);
  });

  it('restores removed entries as new rows at their places, with their tags', async () => {
    const { programId, songIds, program } = await programWithSongs(3);
    const removedIds = [program?.items[0]?.entryId ?? '', program?.items[2]?.entryId ?? ''];
    await programs().removeEntries(programId, removedIds);
    const after = await programs().restoreEntries(programId, [
      { kind: 'song', refId: songIds[2] ?? '', index: 2, tag: null },
      { kind: 'song', refId: songIds[0] ?? '', index: 0, tag: { label: 'Opener', color: 'teal' } },
    ]);
    expect(titles(after)).toEqual(['Song 0', 'Song 1', 'Song 2']);
    expect(after.items[0]?.tag).toEqual({ label: 'Opener', color: 'teal' });
    expect(after.items.map((item) => item.entryId)).not.toContain(removedIds[0]);
    expect(entryRows(programId)).toHaveLength(5);
  });

  it('refuses an undo that would pass 40 visible entries', async () => {
    const { programId, songIds } = await programWithSongs(38);
    const restore = songIds
      .slice(0, 3)
      .map((refId, index) => ({ kind: 'song' as const, refId, index, tag: null }));
    await expect(programs().restoreEntries(programId, restore)).rejects.toThrow(
      'Not enough room in this program to undo',
    );
    expect(entryRows(programId)).toHaveLength(38);
  });
});

/**
 * The programs repository over the same database, through a handle whose host
 * ends after `writes` more statements: from then on every call fails, as the
 * page sees it when the host is killed.
 */
function endingAfter(writes: number): ProgramsRepository {
  let left = writes;
  const gone = () => Promise.reject('Connection to Quarn was lost.');
  const database: DesktopDatabase = {
    select: <Row extends SqlRow = SqlRow>(query: string, values?: readonly SqlValue[]) =>
      left < 0 ? gone() : t.db.database.select<Row>(query, values),
    execute: (query, values) => {
      left -= 1;
      return left < 0 ? gone() : t.db.database.execute(query, values);
    },
  };
  return createDesktopRepositories({ database }).programs;
}

describe('a renumbering write the host ends part-way', () => {
  type Write = (repo: ProgramsRepository, program: OwnedProgram, songIds: string[]) => unknown;
  // The program starts as songs 0-3 (less the removed one); `after` is the
  // order of the songs once the write is whole.
  it.each<{ name: string; removed: number | null; write: Write; after: number[] }>([
    {
      name: 'a move',
      removed: null,
      write: (repo, program) => repo.reorderSong(program.id, program.items[0]?.entryId ?? '', 4),
      after: [1, 2, 3, 0],
    },
    {
      name: 'an undo',
      removed: 1,
      write: (repo, program, songIds) =>
        repo.restoreEntries(program.id, [
          { kind: 'song', refId: songIds[1] ?? '', index: 0, tag: null },
        ]),
      after: [1, 0, 2, 3],
    },
  ])(
    '$name leaves the old order or the new one, never a mix',
    async ({ removed, write, after }) => {
      for (let writes = 0; writes <= 4; writes += 1) {
        const { programId, songIds, program } = await programWithSongs(4);
        if (removed !== null)
          await programs().removeEntry(programId, program?.items[removed]?.entryId ?? '');
        const before = (await programs().getOwned(programId)) ?? program;
        if (before === null) throw new Error('the program was not made');
        await Promise.resolve(write(endingAfter(writes), before, songIds)).catch(() => null);

        // A removal leaves a gap, so the visible positions need only be distinct.
        const rows = entryRows(programId).filter((row) => row.deleted_at === null);
        const positions = rows.map((row) => row.position);
        expect(new Set(positions).size, `after ${writes} statements`).toBe(rows.length);
        const old = before.items.map((item) => item.song?.id);
        expect([old, after.map((index) => songIds[index])]).toContainEqual(
          rows.map((row) => row.song_id),
        );
      }
    },
  );
});

describe('delete and duplicate', () => {
  it('soft-deletes the entries and the program with one time stamp', async () => {
    const { programId } = await programWithSongs(2);
    markAllSynced(t.db, 'programs');
    markAllSynced(t.db, 'program_entries');
    await programs().delete(programId);
    const program = rowOf(t.db, 'programs', programId);
    expect(program).toMatchObject({ sync_dirty: 1 });
    expect(entryRows(programId).map((row) => [row.deleted_at, row.sync_dirty])).toEqual([
      [program.deleted_at, 1],
      [program.deleted_at, 1],
    ]);
    expect(await programs().getOwned(programId)).toBeNull();
    expect(await programs().listSummaries()).toEqual([]);
  });

  it('copies title, look override and live entries with their tags, but no date or audio', async () => {
    const { programId, program } = await programWithSongs(3);
    await programs().rename(programId, 'x'.repeat(198));
    await programs().updateSchedule(programId, '2026-05-03');
    await programs().updateLookOverride(programId, {
      enabled: false,
      themeId: 'theme-navy',
      fontSize: 'xl',
      customFontPx: null,
      tempoOverride: 120,
      textCase: 'uppercase',
      fontWeight: null,
      fontFamily: 'syne',
    });
    const [first, second, third] = program?.items.map((item) => item.entryId) ?? [];
    await programs().updateEntryTags(programId, [first ?? ''], { label: 'Start', color: 'red' });
    await programs().updateEntryAudio(
      programId,
      first ?? '',
      '{"enabled":false,"mediaId":"5b1d2c3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e"}',
    );
    await programs().removeEntry(programId, second ?? '');

    const { id } = await programs().duplicate(programId);
    const copy = await programs().getOwned(id);
    expect(copy?.title).toBe(`${'x'.repeat(195)} copy`);
    expect(copy?.scheduledOn).toBeNull();
    expect(copy?.lookOverride).toMatchObject({
      enabled: false,
      themeId: 'theme-navy',
      fontSize: 'xl',
      tempoOverride: 120,
      textCase: 'uppercase',
      fontFamily: 'syne',
    });
    expect(
      copy?.items.map((item) => [
        item.cue.title,
        item.tag?.label ?? null,
        item.useSongAudioDefault,
      ]),
    ).toEqual([
      ['Song 0', 'Start', true],
      ['Song 2', null, true],
    ]);
    expect(copy?.items.map((item) => item.entryId)).not.toContain(third);
    expect(rowOf(t.db, 'programs', id).sync_dirty).toBe(1);
  });

  it('refuses to duplicate a missing program', async () => {
    await expect(programs().duplicate('nope')).rejects.toThrow('Program not found.');
  });
});

describe('loading a program', () => {
  it('skips a deleted song, a deleted deck and a media item that is gone; keeps an unresolvable file', async () => {
    const programId = await newProgram();
    const [kept, gone] = await newSongs(2);
    const deck = await t.repos.slides.create({ title: 'Deck', scenes: scenes(2) });
    const lostDeck = await t.repos.slides.create({ title: 'Lost deck', scenes: scenes(1) });
    const picture = await t.repos.media.create({
      title: 'Picture',
      kind: 'image',
      relativePath: 'lost.png',
      mimeType: 'image/png',
    });
    for (const songId of [kept, gone])
      await programs().addSong({ programId, songId: songId ?? '' });
    for (const slideDeckId of [deck.id, lostDeck.id])
      await programs().addSlideDeck({ programId, slideDeckId });
    await programs().addMedia({ programId, mediaId: picture.id });
    await programs().addMedia({ programId, mediaId: 'c0ffee00-0000-4000-8000-000000000000' });
    await t.repos.songs.delete(gone ?? '');
    await t.repos.slides.delete(lostDeck.id);

    const program = await programs().getOwned(programId);
    expect(program?.items.map((item) => [item.cue.kind, item.cue.title])).toEqual([
      ['song', 'Song 0'],
      ['slides', 'Deck'],
      ['image', 'Picture'],
    ]);
    expect(program?.items[1]).toMatchObject({
      slideDeckId: deck.id,
      slideDeckTitle: 'Deck',
      cue: { slideCount: 2 },
    });
    expect(program?.items[1]?.scenes).toHaveLength(2);
    expect(program?.items[2]?.cue.mediaSlides).toEqual([]);
    expect(program?.lookOverride).toMatchObject({ enabled: true, themeId: null, theme: null });
  });

  it('reads tags leniently and the override’s theme even when it was deleted', async () => {
    const { programId, program } = await programWithSongs(3);
    const theme = await t.repos.themes.create({ title: 'Warm', background: 'mist' });
    await t.repos.themes.delete(theme.id);
    await programs().updateLookOverride(programId, {
      enabled: true,
      themeId: theme.id,
      fontSize: null,
      customFontPx: null,
      tempoOverride: null,
      textCase: null,
      fontWeight: null,
      fontFamily: null,
    });
    const [a, b, c] = program?.items.map((item) => item.entryId) ?? [];
    await programs().updateEntryTags(programId, [a ?? ''], { label: 'Odd', color: 'purple' });
    await programs().updateEntryTags(programId, [b ?? ''], { label: '', color: 'red' });
    await programs().updateEntryTags(programId, [c ?? ''], { label: 'Keep', color: 'amber' });

    const loaded = await programs().getOwned(programId);
    expect(loaded?.items.map((item) => item.tag)).toEqual([
      { label: 'Odd', color: 'blue' },
      null,
      { label: 'Keep', color: 'amber' },
    ]);
    expect(loaded?.lookOverride.theme).toMatchObject({ background: 'mist' });
  });
});
