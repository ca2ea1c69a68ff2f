// The conflict rule, the copy id, value checks and the row writer on a real
// migrated database.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { conflictCopyId, resolveSyncConflict, type ConflictSide } from './conflict-rule';
import { canonicalSyncJson, normalizeSyncValue } from './sync-columns';
import { upsertSyncedRow } from './synced-row';

const side = (extra: Partial<ConflictSide>): ConflictSide => ({
  updatedAt: '2024-06-01T10:00:00.000Z',
  syncVersion: 1,
  deviceId: 'aaa',
  deletedAt: null,
  payloadHash: 'same',
  ...extra,
});

describe('resolveSyncConflict', () => {
  it.each([
    ['the later time', { updatedAt: '2024-06-01T09:00:00.000Z' }, {}, 'remote'],
    ['the later time, local', {}, { updatedAt: '2024-06-01T09:00:00.000Z' }, 'local'],
    [
      'times compared as times, not texts',
      { updatedAt: '2024-06-01T10:00:00Z' },
      { updatedAt: '2024-06-01T10:00:00.001Z' },
      'remote',
    ],
    ['an unreadable time counts as 0', {}, { updatedAt: 'yesterday' }, 'local'],
    ['equal times: the higher version', { syncVersion: 3 }, { syncVersion: 2 }, 'local'],
    ['equal versions: the greater device id', { deviceId: 'aaa' }, { deviceId: 'bbb' }, 'remote'],
    ['equal versions: the smaller device id', { deviceId: 'bbb' }, { deviceId: 'aaa' }, 'local'],
    ['equal device ids keep local', {}, {}, 'local'],
    ['code-unit order, not locale order', { deviceId: 'a' }, { deviceId: 'B' }, 'local'],
  ])('%s wins', (_, local, remote, winner) => {
    expect(resolveSyncConflict(side(local), side(remote), { localDirty: true }).winner).toBe(
      winner,
    );
  });

  it.each([
    ['a dirty local edit that differs', true, null, 'other', true],
    ['a clean local row', false, null, 'other', false],
    ['a dirty local deletion', true, '2024-06-01T00:00:00.000Z', 'other', false],
    ['a dirty local row equal to the remote', true, null, 'same', false],
  ])('losing with %s keeps a copy: %s', (_, localDirty, deletedAt, remoteHash, copy) => {
    const outcome = resolveSyncConflict(
      side({ updatedAt: '2024-06-01T09:00:00.000Z', deletedAt }),
      side({ payloadHash: remoteHash }),
      { localDirty },
    );
    expect(outcome).toEqual({ winner: 'remote', keepLocalConflictCopy: copy });
  });
});

describe('conflictCopyId', () => {
  it.each([
    ['song-1', 'ab-cd_ef:12345678', 'song-1-conflict-abcdef12'],
    ['song-1', '--__', 'song-1-conflict-conflict'],
    ['x'.repeat(60), 'dev', `${'x'.repeat(48)}-conflict-dev`],
  ])('%s from %s', (id, device, expected) => {
    expect(conflictCopyId(id, device)).toBe(expected);
  });
});

describe('normalizeSyncValue and canonicalSyncJson', () => {
  it.each([
    ['position', '3', 3],
    ['override_enabled', true, 1],
    ['tempo', null, null],
    ['title', 12, '12'],
    ['audio', { src: 'a.mp3' }, '{"src":"a.mp3"}'],
    ['id', 'anything', 'e-1'],
  ])('%s of %j is %j', (column, value, expected) => {
    expect(normalizeSyncValue(column, value, 'e-1')).toEqual(expected);
  });

  it.each([
    ['is_default', 'x', 'Invalid integer for is_default'],
    ['bpm', 1.5, 'Invalid integer for bpm'],
    ['slide_count', '', 'Invalid integer for slide_count'],
    ['lyrics', 'l'.repeat(20001), 'Value too long for lyrics'],
  ])('%s refuses %j', (column, value, message) => {
    expect(() => normalizeSyncValue(column, value, 'e-1')).toThrow(message);
  });

  it('sorts keys, drops bookkeeping and undefined, keeps null', () => {
    expect(
      canonicalSyncJson({ title: 'T', sync_dirty: 1, id: 'a', artist: null, extra: undefined }),
    ).toBe('{"artist":null,"id":"a","title":"T"}');
  });
});

describe('upsertSyncedRow', () => {
  let db: SqliteTestDatabase;
  beforeEach(() => {
    db = openMigratedDatabase();
  });
  afterEach(() => db.close());
  const song = (id: string) => db.sqlite.prepare('SELECT * FROM songs WHERE id = ?').get(id);
  const marks = { syncVersion: 4, originDeviceId: 'd'.repeat(70), dirty: false };

  it('writes known columns, keeps absent ones on update and never takes library_origin', async () => {
    const payload = {
      id: 'ignored',
      title: 'T',
      lyrics: 'L',
      created_at: 'c',
      updated_at: 'u',
      library_origin: 'web',
      not_a_column: 'x',
    };
    await upsertSyncedRow(db.database, 'songs', 's-1', payload, marks);
    expect(song('s-1')).toMatchObject({
      title: 'T',
      library_origin: 'local',
      sync_version: 4,
      sync_dirty: 0,
      last_modified_device_id: 'd'.repeat(64),
    });
    await upsertSyncedRow(db.database, 'songs', 's-1', { title: 'T2' }, { ...marks, dirty: true });
    expect(song('s-1')).toMatchObject({ title: 'T2', lyrics: 'L', sync_dirty: 1 });
  });

  it.each([['a'.repeat(65)], [''], ['with space'], ["x'); DROP TABLE songs; --"]])(
    'refuses the id %j',
    async (id) => {
      await expect(
        upsertSyncedRow(db.database, 'songs', id, { title: 'T' }, marks),
      ).rejects.toThrow('Invalid entity id');
      expect(db.sqlite.prepare('SELECT count(*) AS n FROM songs').get()).toEqual({ n: 0 });
    },
  );

  it('a copy of a row whose id is over 46 characters cannot be written', async () => {
    const copyId = conflictCopyId('i'.repeat(47), 'device12');
    expect(copyId.length).toBe(65);
    await expect(
      upsertSyncedRow(db.database, 'songs', copyId, { title: 'T' }, marks),
    ).rejects.toThrow('Invalid entity id');
  });
});
