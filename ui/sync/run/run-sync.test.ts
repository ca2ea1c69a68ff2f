// Whole sync runs between two computers (two real migrated databases with
// their own device ids) through the loopback backend over real HTTP: what
// travels, who wins a conflict and where the losing edit is kept, and what a
// run that stops half-way leaves for the next one.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { setSyncWorkspace } from '../desktop-sync-supabase-client';
import { disabledSyncEngine, type BackendSyncEngine, type SyncEngine } from '../sync-engine';
import { BackendStub, STUB_ANON_KEY } from '../testing/backend-stub';
import {
  engineFor,
  signedInEngine,
  startWorkspaceStub,
  stopWorkspaceStub,
  WORKSPACE,
} from '../testing/signed-in-engine';
import { conflictCopyId } from './conflict-rule';
import { runSync, SELECT_WORKSPACE, SIGN_IN_TO_SYNC } from './run-sync';

type Row = Record<string, unknown>;

const DEVICE_A = 'aaaa1111deviceA';
const DEVICE_B = 'bbbb2222deviceB';

interface Computer {
  db: SqliteTestDatabase;
  deviceId: string;
}

let stub: BackendStub;
let engine: BackendSyncEngine;
let a: Computer;
let b: Computer;

async function computer(deviceId: string, workspace: string | null = WORKSPACE) {
  const db = openMigratedDatabase();
  db.sqlite.prepare("UPDATE meta SET value = ? WHERE key = 'device_id'").run(deviceId);
  if (workspace) await setSyncWorkspace(workspace, 'Grace Church', db.database);
  // Start from a library that was synced before: nothing of the seed is dirty.
  db.sqlite.prepare('UPDATE themes SET sync_dirty = 0').run();
  return { db, deviceId };
}

beforeEach(async () => {
  stub = await startWorkspaceStub();
  engine = await signedInEngine(stub);
  a = await computer(DEVICE_A);
  b = await computer(DEVICE_B);
});

afterEach(async () => {
  await stopWorkspaceStub(stub);
  a.db.close();
  b.db.close();
});

const built = () => ({ supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY });
const sync = (on: Computer, using: SyncEngine = engine, progress?: (text: string) => void) =>
  runSync(using, undefined, progress, { database: on.db.database, built: built() });

const rows = (on: Computer, query: string, ...values: unknown[]) =>
  on.db.sqlite.prepare(query).all(...values) as Row[];
const song = (on: Computer, id: string) =>
  on.db.sqlite.prepare('SELECT * FROM songs WHERE id = ?').get(id) as Row | undefined;
const lastSynced = (on: Computer) =>
  (on.db.sqlite.prepare("SELECT value FROM meta WHERE key = 'sync_last_synced_at'").get() as Row)
    .value;

// What a repository write does to a song: new text, new time, marked dirty.
function writeSong(on: Computer, id: string, lyrics: string, at: string) {
  on.db.sqlite
    .prepare(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at, sync_dirty)
       VALUES (?, 'Amazing Grace', ?, '2024-01-01T00:00:00.000Z', ?, 1)
       ON CONFLICT(id) DO UPDATE SET lyrics = excluded.lyrics, updated_at = excluded.updated_at,
         sync_dirty = 1`,
    )
    .run(id, lyrics, at);
}

function deleteSong(on: Computer, id: string, at: string) {
  on.db.sqlite
    .prepare('UPDATE songs SET deleted_at = ?, updated_at = ?, sync_dirty = 1 WHERE id = ?')
    .run(at, at, id);
}

// Both computers hold the same clean song, as after an earlier sync.
async function sharedSong(id: string) {
  writeSong(a, id, 'Original', '2024-06-01T08:00:00.000Z');
  expect((await sync(a)).ok).toBe(true);
  expect((await sync(b)).ok).toBe(true);
  expect(song(b, id)).toMatchObject({ lyrics: 'Original', sync_dirty: 0, sync_version: 1 });
}

describe('runSync between two computers', () => {
  it('carries a new song across and does not apply its own push again', async () => {
    writeSong(a, 'song-1', 'Verse one', '2024-06-01T08:00:00.000Z');
    const first = await sync(a);
    expect(first).toEqual({
      ok: true,
      pulled: 0,
      pushed: 1,
      rejected: [],
      message: 'Synced 1 local backup item(s). Applied 0 backup update(s).',
    });
    expect(song(a, 'song-1')).toMatchObject({
      sync_dirty: 0,
      sync_version: 1,
      last_modified_device_id: DEVICE_A,
    });
    expect(lastSynced(a)).toMatch(/^\d{4}-\d\d-\d\dT.*Z$/);

    const onB = await sync(b);
    expect(onB).toMatchObject({ ok: true, pulled: 1, pushed: 0 });
    expect(song(b, 'song-1')).toMatchObject({
      lyrics: 'Verse one',
      sync_dirty: 0,
      sync_version: 1,
      last_modified_device_id: DEVICE_A,
    });

    // A's own entity comes back in its stream and is skipped.
    expect(await sync(a)).toMatchObject({ ok: true, pulled: 0, pushed: 0 });
    expect(stub.data.devices.map((d) => [d.device_id, d.label])).toEqual([
      [DEVICE_A, 'Quarn Desktop'],
      [DEVICE_B, 'Quarn Desktop'],
    ]);
  });

  it('both sides changed: the later edit wins and the earlier is kept as a copy', async () => {
    await sharedSong('song-1');
    writeSong(b, 'song-1', 'B wrote this first', '2024-06-02T09:00:00.000Z');
    writeSong(a, 'song-1', 'A wrote this later', '2024-06-02T10:00:00.000Z');
    expect(await sync(a)).toMatchObject({ ok: true, pushed: 1 });

    const onB = await sync(b);
    const copyId = conflictCopyId('song-1', DEVICE_A);
    expect(copyId).toBe('song-1-conflict-aaaa1111');
    // The winner is applied, the copy pushed in the same run.
    expect(onB).toMatchObject({ ok: true, pulled: 1, pushed: 1, rejected: [] });
    expect(song(b, 'song-1')).toMatchObject({ lyrics: 'A wrote this later', sync_dirty: 0 });
    expect(song(b, copyId)).toMatchObject({
      lyrics: 'B wrote this first',
      title: 'Amazing Grace',
      sync_dirty: 0,
      sync_version: 1,
    });

    await sync(a);
    expect(rows(a, 'SELECT id, lyrics FROM songs ORDER BY id')).toEqual([
      { id: 'song-1', lyrics: 'A wrote this later' },
      { id: copyId, lyrics: 'B wrote this first' },
    ]);
  });

  it('both sides changed, local later: local keeps its text and its next push is accepted', async () => {
    await sharedSong('song-1');
    writeSong(a, 'song-1', 'A earlier', '2024-06-02T09:00:00.000Z');
    await sync(a);
    writeSong(b, 'song-1', 'B later', '2024-06-02T10:00:00.000Z');

    const onB = await sync(b);
    // The pulled entity lost: not counted, only its version kept, then pushed on top.
    expect(onB).toMatchObject({ ok: true, pulled: 0, pushed: 1, rejected: [] });
    expect(song(b, 'song-1')).toMatchObject({ lyrics: 'B later', sync_version: 3, sync_dirty: 0 });
    expect(rows(b, "SELECT id FROM songs WHERE id LIKE '%conflict%'")).toEqual([]);

    await sync(a);
    expect(song(a, 'song-1')).toMatchObject({ lyrics: 'B later', sync_version: 3 });
  });

  it('local deleted, remote changed later: the change comes back, no copy of a deletion', async () => {
    await sharedSong('song-1');
    deleteSong(a, 'song-1', '2024-06-02T09:00:00.000Z');
    writeSong(b, 'song-1', 'B kept singing', '2024-06-02T10:00:00.000Z');
    await sync(b);

    expect(await sync(a)).toMatchObject({ ok: true, pulled: 1, pushed: 0 });
    expect(song(a, 'song-1')).toMatchObject({
      lyrics: 'B kept singing',
      deleted_at: null,
      sync_dirty: 0,
    });
    expect(rows(a, 'SELECT id FROM songs')).toEqual([{ id: 'song-1' }]);
  });

  it('remote deleted later, local changed: the row goes, the local text stays as a copy', async () => {
    await sharedSong('song-1');
    writeSong(b, 'song-1', 'B edited before', '2024-06-02T09:00:00.000Z');
    deleteSong(a, 'song-1', '2024-06-02T10:00:00.000Z');
    await sync(a);

    expect(await sync(b)).toMatchObject({ ok: true, pulled: 1, pushed: 1 });
    expect(song(b, 'song-1')).toMatchObject({ deleted_at: '2024-06-02T10:00:00.000Z' });
    const copy = song(b, conflictCopyId('song-1', DEVICE_A));
    expect(copy).toMatchObject({ lyrics: 'B edited before', deleted_at: null, sync_dirty: 0 });
  });

  it('a rejected push is looked up, decided and pushed once more', async () => {
    await sharedSong('song-1');
    // Another computer moved the song on, but B's cursor is past that change.
    const stored = stub.data.entities.find((e) => e.entity_id === 'song-1')!;
    Object.assign(stored, {
      sync_version: 5,
      updated_at: '2024-06-01T09:00:00.000Z',
      payload: {
        ...(stored.payload as Row),
        lyrics: 'Elsewhere',
        updated_at: '2024-06-01T09:00:00.000Z',
      },
      server_updated_at: '2000-01-01T00:00:00.000Z',
      origin_device_id: 'cccc3333',
    });
    writeSong(b, 'song-1', 'B newest', '2024-06-03T10:00:00.000Z');

    const onB = await sync(b);
    expect(onB).toMatchObject({ ok: true, pulled: 0, pushed: 1, rejected: [] });
    const pushes = stub.dataCalls('rpc/desktop_sync_push_entities');
    expect(pushes.slice(-2).map((call) => (call.body as Row).p_batch)).toMatchObject([
      [{ entity_id: 'song-1', base_version: 1 }],
      [{ entity_id: 'song-1', base_version: 5 }],
    ]);
    const lookup = stub.dataCalls('desktop_sync_entities').at(-1)!;
    expect(lookup.params.get('or')).toBe('(and(entity_type.eq.song,entity_id.eq."song-1"))');
    expect(song(b, 'song-1')).toMatchObject({ lyrics: 'B newest', sync_version: 6, sync_dirty: 0 });
  });

  it('an edit made while the push is under way keeps its dirty mark', async () => {
    writeSong(a, 'song-1', 'Pushed text', '2024-06-01T08:00:00.000Z');
    const editing: SyncEngine = {
      ...engine,
      pushEntities: async (items) => {
        const answer = await engine.pushEntities(items);
        writeSong(a, 'song-1', 'Typed during the push', '2024-06-01T08:00:05.000Z');
        return answer;
      },
    };
    expect(await sync(a, editing)).toMatchObject({ ok: true, pushed: 1 });
    expect(song(a, 'song-1')).toMatchObject({ sync_dirty: 1, sync_version: 1 });
    expect(await sync(a)).toMatchObject({ ok: true, pushed: 1 });
    expect(song(a, 'song-1')).toMatchObject({ sync_dirty: 0, sync_version: 2 });
  });
});

describe('runSync that stops half-way', () => {
  it('a failed push leaves the rows dirty and no sync time; the next run completes', async () => {
    writeSong(a, 'song-1', 'Verse', '2024-06-01T08:00:00.000Z');
    stub.data.planAnswer('rpc/desktop_sync_push_entities', { message: 'upstream timeout' }, 503);
    await expect(sync(a)).rejects.toThrow('upstream timeout');
    expect(song(a, 'song-1')).toMatchObject({ sync_dirty: 1, sync_version: 0 });
    expect(lastSynced(a)).toBe('');

    // The panel makes a new engine for every action; the failed one keeps its error.
    expect(await sync(a, await signedInEngine(stub))).toMatchObject({ ok: true, pushed: 1 });
    expect(song(a, 'song-1')).toMatchObject({ sync_dirty: 0, sync_version: 1 });
    expect(lastSynced(a)).not.toBe('');
  });

  it('a cursor that could not be stored makes the next run apply the same entities again, harmlessly', async () => {
    await sharedSong('song-1');
    writeSong(b, 'song-1', 'B earlier', '2024-06-02T09:00:00.000Z');
    writeSong(a, 'song-1', 'A later', '2024-06-02T10:00:00.000Z');
    await sync(a);
    // The cursor read answers as usual; its write fails.
    const cursors = stub.data.cursors.filter((c) => c.device_id === DEVICE_B);
    stub.data.planAnswer(
      'desktop_sync_cursors',
      cursors.map((c) => ({
        last_pulled_server_at: c.last_pulled_server_at,
        last_pulled_entity_id: c.last_pulled_entity_id,
      })),
    );
    stub.data.planAnswer('desktop_sync_cursors', { message: 'cursor write failed' }, 500);
    await expect(sync(b)).rejects.toThrow('cursor write failed');
    expect(lastSynced(b)).not.toBe('');
    const copyId = conflictCopyId('song-1', DEVICE_A);
    expect(song(b, copyId)).toMatchObject({ lyrics: 'B earlier', sync_dirty: 1 });

    const again = await sync(b, await signedInEngine(stub));
    expect(again).toMatchObject({ ok: true, pushed: 1, rejected: [] });
    expect(rows(b, 'SELECT id, lyrics, sync_dirty FROM songs ORDER BY id')).toEqual([
      { id: 'song-1', lyrics: 'A later', sync_dirty: 0 },
      { id: copyId, lyrics: 'B earlier', sync_dirty: 0 },
    ]);
  });

  it('a pulled value that cannot be written fails the run before the cursor moves', async () => {
    stub.data.entities.push({
      workspace_id: WORKSPACE,
      entity_type: 'theme',
      entity_id: 'theme-x',
      payload: { id: 'theme-x', title: 'X', background: 'void', is_default: 'x' },
      sync_version: 1,
      updated_at: '2024-06-01T00:00:00.000Z',
      server_updated_at: '2024-06-01T00:00:00.000Z',
      deleted_at: null,
      origin_device_id: DEVICE_B,
      is_conflict_copy: false,
      conflict_of_entity_id: null,
    });
    await expect(sync(a)).rejects.toThrow('Invalid integer for is_default');
    expect(stub.data.cursors).toEqual([]);
    await expect(sync(a)).rejects.toThrow('Invalid integer for is_default');
  });

  it('two runs started together run once and both callers get the outcome', async () => {
    writeSong(a, 'song-1', 'Verse', '2024-06-01T08:00:00.000Z');
    const first: string[] = [];
    const second: string[] = [];
    const [one, two] = await Promise.all([
      sync(a, engine, (text) => first.push(text)),
      sync(a, engine, (text) => second.push(text)),
    ]);
    expect(one).toBe(two);
    expect(one).toMatchObject({ ok: true, pushed: 1 });
    expect(stub.dataCalls('rpc/desktop_sync_push_entities')).toHaveLength(1);
    expect(stub.dataCalls('desktop_sync_devices')).toHaveLength(1);
    expect(second).toEqual(first);
    expect(first).toContain('Pulling songs from workspace…');
    // Once it ended, a new run starts afresh.
    expect(await sync(a)).toMatchObject({ ok: true, pushed: 0 });
    expect(stub.dataCalls('desktop_sync_devices')).toHaveLength(2);
  });
});

describe('runSync checks and message', () => {
  it.each([
    [
      'a build without backend',
      () => disabledSyncEngine('Cloud sync is not available in this build.'),
      WORKSPACE,
      'Cloud sync is not available in this build.',
    ],
    ['no workspace chosen', () => engine, null, SELECT_WORKSPACE],
    ['an engine not signed in', () => engineFor(stub), WORKSPACE, SIGN_IN_TO_SYNC],
  ])('%s answers not ok without calling the backend', async (_, make, workspace, message) => {
    const c = await computer('cccc', workspace);
    stub.requests.length = 0;
    try {
      expect(await sync(c, make())).toEqual({
        ok: false,
        pulled: 0,
        pushed: 0,
        rejected: [],
        message,
      });
      expect(stub.requests).toHaveLength(0);
      expect(lastSynced(c)).toBe('');
    } finally {
      c.db.close();
    }
  });

  it('an engine whose last call failed answers that failure', async () => {
    stub.data.planAnswer('desktop_sync_devices', { message: 'permission denied' }, 403);
    await expect(sync(a)).rejects.toThrow('permission denied');
    expect(await sync(a)).toMatchObject({ ok: false, message: 'permission denied' });
  });

  it('never pushes web-library rows or built-in themes, and names what the web pull brought', async () => {
    stub.data.webRows(WORKSPACE, 'song').push({
      id: 'web-song',
      title: 'From the web',
      lyrics: 'la',
      created_at: '2024-01-01',
      updated_at: '2024-01-01',
    });
    a.db.sqlite.prepare('UPDATE themes SET sync_dirty = 1').run();
    const result = await sync(a);
    expect(result.message).toBe(
      'Pulled 1 song(s) from the workspace. Synced 0 local backup item(s). Applied 0 backup update(s).',
    );
    a.db.sqlite.prepare("UPDATE songs SET sync_dirty = 1 WHERE id = 'web-song'").run();
    stub.data.webRows(WORKSPACE, 'song').length = 0;
    a.db.sqlite.prepare("UPDATE songs SET library_origin = 'web' WHERE id = 'web-song'").run();
    expect((await sync(a)).message).toBe(
      'Synced 0 local backup item(s). Applied 0 backup update(s).',
    );
    expect(stub.dataCalls('rpc/desktop_sync_push_entities')).toHaveLength(0);
  });

  it('a theme of the user is pushed with its row as payload, less what the protocol does not name', async () => {
    a.db.sqlite
      .prepare(
        `INSERT INTO themes (id, title, background, scroll_speed, particle, created_at, updated_at)
         VALUES ('theme-own', 'Own', 'navy', 90, '{"enabled":true}', '2024-06-01T00:00:00.000Z', '2024-06-01T00:00:00.000Z')`,
      )
      .run();
    await sync(a);
    const [push] = stub.dataCalls('rpc/desktop_sync_push_entities');
    const [item] = (push!.body as { p_batch: Row[] }).p_batch;
    expect(item).toMatchObject({
      entity_type: 'theme',
      entity_id: 'theme-own',
      base_version: 0,
      updated_at: '2024-06-01T00:00:00.000Z',
      deleted_at: null,
      origin_device_id: DEVICE_A,
    });
    const payload = item!.payload as Row;
    expect(Object.keys(payload)).toEqual(Object.keys(payload).sort());
    expect(payload).toMatchObject({ id: 'theme-own', background: 'navy', library_origin: 'local' });
    expect(payload).not.toHaveProperty('sync_dirty');
    expect(payload).not.toHaveProperty('sync_version');
    expect(payload).not.toHaveProperty('scroll_speed');
    expect(payload).not.toHaveProperty('particle');
  });

  it("a song is pushed without its stored slide count, which is this computer's own", async () => {
    a.db.sqlite
      .prepare(
        `INSERT INTO songs (id, title, lyrics, lyric_slides, created_at, updated_at)
         VALUES ('song-own', 'Own', 'One\n\nTwo', 2, '2024-06-01T00:00:00.000Z', '2024-06-01T00:00:00.000Z')`,
      )
      .run();
    await sync(a);
    const [push] = stub.dataCalls('rpc/desktop_sync_push_entities');
    const [item] = (push!.body as { p_batch: Row[] }).p_batch;
    expect(item!.payload).toMatchObject({ id: 'song-own', lyrics: 'One\n\nTwo' });
    expect(item!.payload).not.toHaveProperty('lyric_slides');
  });
});
