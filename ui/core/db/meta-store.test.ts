// The meta store and the sync mark against a real SQLite database built by
// the shipped migrations.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getMeta, markSyncDirty, nowIso, setMeta, SYNCED_TABLES, type SyncedTable } from '.';
import {
  migrationFiles,
  openMigratedDatabase,
  type SqliteTestDatabase,
} from './testing/sqlite-database';

let db: SqliteTestDatabase;

beforeEach(() => {
  db = openMigratedDatabase();
});

afterEach(() => {
  db.close();
});

function metaRowCount(key: string): number {
  const row = db.sqlite.prepare('SELECT COUNT(*) AS n FROM meta WHERE key = ?').get(key) as {
    n: number;
  };
  return row.n;
}

describe('getMeta and setMeta', () => {
  it('reads a seeded key, null for a missing key and an empty text as empty', async () => {
    // The version the last migration sets is its number, the leading digits of its name.
    expect(await getMeta('schema_version', db.database)).toBe(
      String(Number.parseInt(migrationFiles().at(-1) ?? '', 10)),
    );
    expect(await getMeta('display_name', db.database)).toBeNull();

    await setMeta('sync_workspace_name', '', db.database);
    expect(await getMeta('sync_workspace_name', db.database)).toBe('');
  });

  it('replaces the value of an existing key and keeps one row', async () => {
    await setMeta('display_name', 'Front of house', db.database);
    await setMeta('display_name', 'Stage left', db.database);

    expect(await getMeta('display_name', db.database)).toBe('Stage left');
    expect(metaRowCount('display_name')).toBe(1);
  });

  it('stores text that looks like SQL as plain text', async () => {
    const value = "x'); DELETE FROM meta; --";
    await setMeta('present_recovery', value, db.database);

    expect(await getMeta('present_recovery', db.database)).toBe(value);
    expect(await getMeta('schema_version', db.database)).not.toBeNull();
  });
});

describe('markSyncDirty', () => {
  const songIds = {
    good: 'song_A-1',
    longest: 'a'.repeat(64),
    tooLong: 'b'.repeat(65),
    dotted: 'c.d',
    quoted: "e' OR '1'='1",
    empty: '',
  };

  beforeEach(() => {
    const insert = db.sqlite.prepare(
      'INSERT INTO songs (id, title, lyrics, created_at, updated_at, sync_dirty) VALUES (?, ?, ?, ?, ?, 0)',
    );
    for (const id of Object.values(songIds)) insert.run(id, 'Song', '', nowIso(), nowIso());
  });

  function dirtySongIds(): string[] {
    const rows = db.sqlite.prepare('SELECT id FROM songs WHERE sync_dirty = 1 ORDER BY id').all();
    return (rows as { id: string }[]).map((row) => row.id);
  }

  it.each([
    ['a short id of letters, digits, _ and -', songIds.good, [songIds.good]],
    ['an id of 64 characters', songIds.longest, [songIds.longest]],
    ['an id of 65 characters', songIds.tooLong, []],
    ['an id with a dot', songIds.dotted, []],
    ['an id with quotes and blanks', songIds.quoted, []],
    ['an empty id', songIds.empty, []],
  ])('with %s marks %j', async (_case, id, expected) => {
    await markSyncDirty('songs', id, db.database);
    expect(dirtySongIds()).toEqual(expected);
  });

  it('addresses every synced table by a name the schema has', async () => {
    for (const table of SYNCED_TABLES) {
      await expect(markSyncDirty(table, 'no-such-row', db.database)).resolves.toBeUndefined();
    }
  });

  it('refuses a table outside the synced set before touching the database', async () => {
    const execute = vi.spyOn(db.database, 'execute');
    await expect(
      markSyncDirty('meta' as SyncedTable, 'schema_version', db.database),
    ).rejects.toThrow('not a synced table');
    expect(execute).not.toHaveBeenCalled();
  });
});

describe('nowIso', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it('writes UTC with three digits of milliseconds and a Z', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(Date.UTC(2024, 4, 1, 9, 30, 0, 0)));
    expect(nowIso()).toBe('2024-05-01T09:30:00.000Z');

    vi.setSystemTime(new Date(Date.UTC(2031, 11, 31, 23, 59, 59, 7)));
    expect(nowIso()).toBe('2031-12-31T23:59:59.007Z');
  });

  it('reads back as the current time', () => {
    const before = Date.now();
    const stamp = nowIso();
    expect(stamp).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(Date.parse(stamp)).toBeGreaterThanOrEqual(before);
    expect(Date.parse(stamp)).toBeLessThanOrEqual(Date.now());
  });
});
