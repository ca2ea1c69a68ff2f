// The light song rows against the read they replaced (a row object per song, with the
// lyrics of a song not counted yet), on a real migrated library.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { DesktopDatabase } from '../../core/db';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { slideCountColumns, storedSlideCount } from './slide-counts';
import { readSongSummaries, SONG_SUMMARIES_SQL } from './song-summaries';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => {
  t.close();
});

/** The read as it was, kept here as the reference the new one must match. */
async function summariesBefore(db: DesktopDatabase) {
  const rows = await db.select(
    `SELECT id, title, artist, tempo, bpm, rowid, ${slideCountColumns('songs')} FROM songs
     WHERE deleted_at IS NULL ORDER BY created_at DESC`,
  );
  return rows.map((row) => ({
    id: String(row.id),
    title: String(row.title),
    artist: typeof row.artist === 'string' ? row.artist : null,
    bpm: typeof row.bpm === 'number' ? row.bpm : null,
    tempo: typeof row.tempo === 'number' ? row.tempo : null,
    slideCount: Math.max(1, storedSlideCount(row)),
    row: Number(row.rowid),
  }));
}

/**
 * Songs sharing a creation time (the order then falls to the id), deleted ones,
 * titles and artists that need escaping in JSON, missing tempos, an empty lyric,
 * and songs without a stored count.
 */
function seedLibrary({ db }: TestRepositories) {
  const insert = db.sqlite.prepare(
    `INSERT INTO songs (id, title, artist, lyrics, lyric_slides, tempo, bpm, created_at, updated_at, deleted_at)
     VALUES (@id, @title, @artist, @lyrics, @slides, @tempo, @bpm, @at, @at, @deleted)`,
  );
  const titles = ['Grace', 'Say "amen"', 'Back\\slash', 'Étoile du matin', 'Tab\there', '😀 Joy'];
  for (let n = 0; n < 48; n += 1) {
    const verses = 1 + (n % 4);
    insert.run({
      id: `song-${String((n * 37) % 48).padStart(2, '0')}`,
      title: `${titles[n % titles.length]} ${n}`,
      artist: n % 5 === 0 ? null : n % 5 === 1 ? `Line\nbreak ${n}` : 'Choir',
      lyrics:
        n % 13 === 0
          ? ''
          : Array.from({ length: verses }, (_, v) => `Sing line ${v} again`).join('\n\n'),
      // Every third song is as a sync pull leaves it: lyrics without a count.
      slides: n % 3 === 0 ? null : verses,
      tempo: n % 3 === 1 ? null : 60 + n,
      bpm: n % 4 === 0 ? null : 70.5 + n,
      at: `2026-03-${String(1 + (n % 5)).padStart(2, '0')}T10:00:00.000Z`,
      deleted: n % 11 === 0 ? '2026-04-01T00:00:00.000Z' : null,
    });
  }
}

describe('the light song rows', () => {
  it('answer what the row-per-song read answered, in its order', async () => {
    seedLibrary(t);
    const before = await summariesBefore(t.db.database);
    const after = await t.repos.songs.listSummaries();
    expect(after).toEqual(before);
    expect(after).toHaveLength(48 - 5);
    // Ties on the creation time did occur, so the order above was the ids' too.
    expect(new Set(after.map((song) => song.id)).size).toBe(after.length);
  });

  it('count the lyrics of a song whose count could not be stored', async () => {
    seedLibrary(t);
    // A filling that stores nothing, as when every song's lyrics changed under it.
    const writesNothing: DesktopDatabase = {
      select: (query, values) => t.db.database.select(query, values),
      execute: () => Promise.resolve({ rowsAffected: 0, lastInsertId: 0 }),
    };
    const uncounted = t.db.sqlite
      .prepare('SELECT COUNT(*) FROM songs WHERE lyric_slides IS NULL AND deleted_at IS NULL')
      .pluck()
      .get();
    expect(uncounted).toBeGreaterThan(0);
    expect(await readSongSummaries(writesNothing)).toEqual(await summariesBefore(t.db.database));
  });

  it('are read from the list index alone, not from the songs with their lyrics', () => {
    const plan = t.db.sqlite
      .prepare(`EXPLAIN QUERY PLAN ${SONG_SUMMARIES_SQL}`)
      .all()
      .map((row) => (row as { detail: string }).detail);
    expect(plan).toContain('SCAN songs USING INDEX songs_listed');
    // Every field the read takes is in the index, so no song row is stepped into.
    const indexed = t.db.sqlite
      .prepare(`SELECT name FROM pragma_index_info('songs_listed')`)
      .pluck()
      .all();
    expect(indexed).toEqual(
      expect.arrayContaining(['id', 'title', 'artist', 'tempo', 'bpm', 'lyric_slides']),
    );
  });

  it('answer an empty library as no songs', async () => {
    expect(await t.repos.songs.listSummaries()).toEqual([]);
    expect(await t.repos.songs.listSummaryHead(40)).toEqual({ songs: [], total: 0 });
  });

  it('answer their first rows as the whole list begins, with the number of live songs', async () => {
    seedLibrary(t);
    const whole = await summariesBefore(t.db.database);
    for (const limit of [1, 7, whole.length, whole.length + 10])
      expect(await t.repos.songs.listSummaryHead(limit)).toEqual({
        songs: whole.slice(0, limit),
        total: whole.length,
      });
  });
});
