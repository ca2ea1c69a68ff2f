// The songs' search sets of letters and digits: that no writer leaves one standing
// for other texts, that the fill computes only the missing ones, and that the
// short keys are answered from them.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import Database from 'better-sqlite3';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { applyMigrations, migrationFiles, overSqlite } from '../../core/db/testing/sqlite-database';
import { upsertSyncedRow } from '../../sync/run/synced-row';
import { upsertWebSong } from '../../sync/web-library/web-row-upserts';
import { fillMissingSearchGrams, gramTestOf, searchGramsOf } from './search-grams';
import { NONE_STALE, searchSets } from './testing/search-sets';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => {
  t.close();
});

const storedSingles = (id: string) =>
  t.db.sqlite
    .prepare(
      'SELECT g.singles FROM songs s JOIN song_grams g ON g.song_rowid = s.rowid WHERE s.id = ?',
    )
    .pluck()
    .get(id);

const rowOf = (id: string) =>
  t.db.sqlite.prepare('SELECT rowid FROM songs WHERE id = ?').pluck().get(id) as number;

describe('the search sets of letters and digits', () => {
  it('holds each text on its own, ASCII case folded and read up to a NUL', () => {
    const [singles, ...pairs] = searchGramsOf(['Ab', 'c\nD9', null, 'éz\u0000q']);
    const has = (needle: string) => {
      const test = gramTestOf(needle)!;
      const set =
        test.column === 'singles'
          ? singles
          : pairs['abcdefghijklmnopqrstuvwxyz0123456789'.indexOf(test.column.slice(-1))];
      return Math.floor((set ?? 0) / test.bit) % 2 === 1;
    };
    expect(['a', 'b', 'c', 'd', '9', 'z', 'ab', 'd9'].filter((needle) => !has(needle))).toEqual([]);
    // Across two texts, a line break, an accent or a NUL, and past the NUL.
    expect(['bc', 'cd', 'ez', 'zq', 'q', 'e'].filter(has)).toEqual([]);
    // Keys the sets cannot answer.
    expect(['é', 'a ', 'abc', '', '%'].map(gramTestOf)).toEqual([null, null, null, null, null]);
  });

  it('matches past a NUL what LIKE matches, filled or not', async () => {
    t.db.sqlite
      .prepare(
        `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, 'Ab', ?, 'x', 'x')`,
      )
      .run('nul-song', 'cd\u0000xj');
    const nulRow = rowOf('nul-song');
    const like = (needle: string) =>
      t.db.sqlite
        .prepare(`SELECT COUNT(*) FROM songs WHERE lyrics LIKE ?`)
        .pluck()
        .get(`%${needle}%`);
    expect([like('cd'), like('xj')]).toEqual([1, 0]);
    for (const filled of [false, true]) {
      if (filled) await fillMissingSearchGrams(t.db.database);
      expect((await t.repos.songs.searchRows('cd'))?.hasRow(nulRow)).toBe(true);
      expect((await t.repos.songs.searchRows('xj'))?.hasRow(nulRow)).toBe(false);
    }
  });

  it('is cleared or rewritten by every write of a song, whoever writes it', async () => {
    // No set stands for other texts: each is cleared, or right for the texts now.
    const check = () => {
      const { stale, withoutRow } = searchSets(t.db.sqlite);
      expect({ stale, withoutRow }).toEqual({ stale: [], withoutRow: [] });
    };
    const refill = async () => {
      await fillMissingSearchGrams(t.db.database);
      expect(searchSets(t.db.sqlite)).toEqual(NONE_STALE);
    };
    const songs = t.repos.songs;
    const raw = (sql: string, ...values: unknown[]) => t.db.sqlite.prepare(sql).run(...values);
    // The repository stores the sets of what it writes.
    const song = await songs.create({ title: 'Alpha', artist: 'Bravo', lyrics: 'charlie' });
    expect(searchSets(t.db.sqlite)).toEqual(NONE_STALE);
    await songs.update(song.id, { lyrics: 'delta echo' });
    expect(searchSets(t.db.sqlite)).toEqual(NONE_STALE);
    // A write that keeps the texts keeps the sets.
    raw('UPDATE songs SET tempo = 80, title = title WHERE id = ?', song.id);
    expect(searchSets(t.db.sqlite)).toEqual(NONE_STALE);

    for (const column of ['title', 'artist', 'lyrics']) {
      raw(`UPDATE songs SET ${column} = 'xylophone 42' WHERE id = ?`, song.id);
      expect(searchSets(t.db.sqlite).unfilled).toEqual([song.id]);
      await refill();
    }
    raw('UPDATE songs SET artist = NULL WHERE id = ?', song.id);
    expect(searchSets(t.db.sqlite).unfilled).toEqual([song.id]);
    await refill();

    // An upsert that meets the row.
    raw(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, 'Fresh', 'quartz', 'x', 'x')
       ON CONFLICT(id) DO UPDATE SET lyrics = excluded.lyrics`,
      song.id,
    );
    check();
    await refill();
    // A replacing insert gives the song a new row id and takes the old row out without its
    // delete triggers, leaving its sets behind on a row id that a later song is given.
    const rowidOf = (id: string) =>
      t.db.sqlite.prepare('SELECT rowid FROM songs WHERE id = ?').pluck().get(id);
    const replaced = rowidOf(song.id);
    raw(
      `INSERT OR REPLACE INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, 'New', 'vortex', 'x', 'x')`,
      song.id,
    );
    check();
    await refill();
    raw('DELETE FROM songs WHERE id = ?', song.id);
    const after = crypto.randomUUID();
    raw(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, 'Oscar', 'papa', 'x', 'x')`,
      after,
    );
    expect(rowidOf(after)).toBe(replaced);
    check();
    await refill();

    // A pull from another computer and from the web library.
    await upsertSyncedRow(
      t.db.database,
      'songs',
      after,
      { title: 'Pulled', lyrics: 'zebra' },
      {
        syncVersion: 2,
        originDeviceId: null,
        dirty: false,
      },
    );
    check();
    await refill();
    await upsertWebSong(t.db.database, crypto.randomUUID(), { title: 'Web', lyrics: 'jumbo' });
    check();
    await refill();

    // A song taken out of the table takes its row; one inserted after it, on its row id, gets
    // no sets of the other's.
    const last = t.db.sqlite.prepare('SELECT MAX(rowid) FROM songs').pluck().get() as number;
    raw('DELETE FROM songs WHERE rowid = ?', last);
    expect(
      t.db.sqlite.prepare('SELECT COUNT(*) FROM song_grams WHERE song_rowid = ?').pluck().get(last),
    ).toBe(0);
    raw(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ('reused', 'Kilo', 'lima', 'x', 'x')`,
    );
    expect(t.db.sqlite.prepare(`SELECT rowid FROM songs WHERE id = 'reused'`).pluck().get()).toBe(
      last,
    );
    check();
    await refill();
    expect(searchSets(t.db.sqlite).unfilled).toEqual([]);
  });

  it('gives every song of an older library its row, to fill', () => {
    const sqlite = new Database(':memory:');
    try {
      const [latest, ...older] = migrationFiles().reverse();
      expect(latest).toMatch(/^0022_/);
      applyMigrations(sqlite, older.reverse());
      sqlite.exec(`INSERT INTO songs (id, title, lyrics, created_at, updated_at)
        VALUES ('a', 'One', 'la', 'x', 'x'), ('b', 'Two', 'lo', 'x', 'x')`);
      applyMigrations(sqlite, [latest!]);
      expect(searchSets(sqlite)).toEqual({ ...NONE_STALE, unfilled: ['a', 'b'] });
    } finally {
      overSqlite(sqlite).close();
    }
  });

  it('fills only the songs without sets, and none for texts changed since they were read', async () => {
    const insert = t.db.sqlite.prepare(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, ?, 'some words', 'x', 'x')`,
    );
    for (const id of ['kept', 'cleared', 'raced']) insert.run(id, id);
    await fillMissingSearchGrams(t.db.database);
    expect(searchSets(t.db.sqlite)).toEqual(NONE_STALE);

    // Sets the fill would not write: a fill that recomputed every song would mend them.
    t.db.sqlite
      .prepare(
        `UPDATE song_grams SET singles = 0 WHERE song_rowid = (SELECT rowid FROM songs WHERE id = 'kept')`,
      )
      .run();
    t.db.sqlite
      .prepare(`UPDATE songs SET title = 'cleared again' WHERE id IN ('cleared', 'raced')`)
      .run();
    const select = vi.spyOn(t.db.database, 'select');
    const execute = vi.spyOn(t.db.database, 'execute');
    // Another writer changes a song between the fill's read and its write.
    select.mockImplementationOnce((query, values) => {
      const rows = t.db.sqlite.prepare(query).all({ 1: values?.[0] });
      t.db.sqlite.prepare(`UPDATE songs SET lyrics = 'other words' WHERE id = 'raced'`).run();
      return Promise.resolve(rows as never);
    });
    await fillMissingSearchGrams(t.db.database);
    expect(searchSets(t.db.sqlite)).toEqual({
      stale: ['kept'],
      unfilled: ['raced'],
      withoutRow: [],
    });
    expect(storedSingles('kept')).toBe(0);

    select.mockClear();
    execute.mockClear();
    t.db.sqlite.prepare(`UPDATE song_grams SET singles = 1 WHERE singles IS NULL`).run();
    await fillMissingSearchGrams(t.db.database);
    expect([select.mock.calls.length, execute.mock.calls.length]).toEqual([1, 0]);
  });

  it('answers a short key from the stored sets, and fills missing ones after a search', async () => {
    const song = await t.repos.songs.create({ title: 'Abc', lyrics: 'def' });
    // Its sets now say it holds every letter and digit: only an answer read from them says so.
    t.db.sqlite.prepare(`UPDATE song_grams SET singles = ${2 ** 36 - 1}`).run();
    expect((await t.repos.songs.searchRows('q'))?.hasRow(song.row)).toBe(true);
    expect(await t.repos.songs.search('q')).toEqual(new Set([song.id]));

    const other = t.db.sqlite
      .prepare(
        `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ('raw', 'Quiet', 'x', 'x', 'x')`,
      )
      .run();
    expect(other.changes).toBe(1);
    expect(searchSets(t.db.sqlite).unfilled).toEqual(['raw']);
    expect((await t.repos.songs.searchRows('qu'))?.hasRow(rowOf('raw'))).toBe(true);
    await vi.waitFor(() => expect(searchSets(t.db.sqlite).unfilled).toEqual([]));
    expect((await t.repos.songs.searchRows('qu'))?.hasRow(rowOf('raw'))).toBe(true);
  });
});
