// The engine's entity stream, key lookups, push, device row and pull cursor
// against the loopback backend over real HTTP.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { BackendStub } from '../testing/backend-stub';
import {
  engineFor,
  MEMBER,
  signedInEngine,
  startWorkspaceStub,
  stopWorkspaceStub,
  WORKSPACE,
} from '../testing/signed-in-engine';
import type { SyncPushItem } from '../sync-protocol-types';
import { NO_WORKSPACE, NOT_SIGNED_IN } from './data-operations';
import { quoteFilterValue } from './filter-text';

let stub: BackendStub;

beforeEach(async () => {
  stub = await startWorkspaceStub();
});

afterEach(async () => {
  await stopWorkspaceStub(stub);
});

function entity(id: string, serverUpdatedAt: string, extra: Record<string, unknown> = {}) {
  return {
    workspace_id: WORKSPACE,
    entity_type: 'song',
    entity_id: id,
    payload: { id, title: `Song ${id}` },
    sync_version: 1,
    updated_at: '2024-01-01T00:00:00.000Z',
    server_updated_at: serverUpdatedAt,
    deleted_at: null,
    origin_device_id: 'device-b',
    is_conflict_copy: false,
    conflict_of_entity_id: null,
    ...extra,
  };
}

function seed(
  count: number,
  serverUpdatedAt = (n: number) => `2024-02-01T00:00:${String(n % 60).padStart(2, '0')}.000Z`,
) {
  for (let n = 0; n < count; n += 1) {
    stub.data.entities.push(entity(`e-${String(n).padStart(5, '0')}`, serverUpdatedAt(n)));
  }
}

describe('quoteFilterValue', () => {
  it.each([
    ['plain', '"plain"'],
    ['a"b', String.raw`"a\"b"`],
    ['', '""'],
    ['"),or(x.eq.1', String.raw`"\"),or(x.eq.1"`],
    ['ends in a backslash\\', '"ends in a backslash\\\\"'],
    ['\\",or(x.eq.1', '"\\\\\\",or(x.eq.1"'],
  ])('%s', (value, quoted) => {
    expect(quoteFilterValue(value)).toBe(quoted);
  });
});

describe('pullEntities', () => {
  it.each([
    ['exactly one full page asks once more', 500, null, 2, 500],
    ['a short page ends the pull', 499, null, 1, 499],
    ['an unreadable row makes a full page short', 500, 250, 1, 499],
    ['three pages', 1001, null, 3, 1001],
  ])('%s', async (_, count, unknownAt, requests, pulled) => {
    seed(count);
    if (unknownAt !== null) stub.data.entities[unknownAt]!.entity_type = 'hymnal';
    const engine = await signedInEngine(stub);
    const entities = await engine.pullEntities(null);
    expect(stub.dataCalls('desktop_sync_entities')).toHaveLength(requests);
    expect(entities).toHaveLength(pulled);
    expect(new Set(entities.map((e) => e.entityId)).size).toBe(pulled);
  });

  it('walks rows that share a server time by their id, and starts after a given cursor', async () => {
    // Every row has the same server time: only the id tie-break moves the pages on.
    seed(1200, () => '2024-02-01T00:00:00.000Z');
    const engine = await signedInEngine(stub);
    const all = await engine.pullEntities(null);
    expect(all.map((e) => e.entityId)).toEqual(
      stub.data.entities.map((row) => row.entity_id).sort(),
    );

    stub.requests.length = 0;
    const rest = await engine.pullEntities({
      serverUpdatedAt: '2024-02-01T00:00:00.000Z',
      entityId: 'e-01100',
    });
    expect(rest.map((e) => e.entityId)[0]).toBe('e-01101');
    expect(rest).toHaveLength(99);
    const [call] = stub.dataCalls('desktop_sync_entities');
    expect(call!.params.get('workspace_id')).toBe(`eq.${WORKSPACE}`);
    expect(call!.params.get('order')).toBe('server_updated_at.asc,entity_id.asc');
    expect(call!.params.get('limit')).toBe('500');
    expect(call!.params.get('or')).toBe(
      '(server_updated_at.gt."2024-02-01T00:00:00.000Z",and(server_updated_at.eq."2024-02-01T00:00:00.000Z",entity_id.gt."e-01100"))',
    );
    expect(call!.params.get('select')?.split(',')).toHaveLength(10);
  });

  it.each([
    [
      'a quote and brackets',
      'x"),or(entity_id.gt.,',
      String.raw`entity_id.gt."x\"),or(entity_id.gt.,"`,
    ],
    ['a trailing backslash', 'x\\', String.raw`entity_id.gt."x\\"`],
  ])('sends a cursor id with %s as one literal value', async (_, tricky, sent) => {
    stub.data.entities.push(
      entity('a-before', '2024-02-01T00:00:00.000Z'),
      entity(tricky, '2024-02-01T00:00:00.000Z'),
      entity('y-after', '2024-02-01T00:00:00.000Z'),
      entity('b-later', '2024-02-01T00:00:01.000Z'),
    );
    const engine = await signedInEngine(stub);
    const after = await engine.pullEntities({
      serverUpdatedAt: '2024-02-01T00:00:00.000Z',
      entityId: tricky,
    });
    expect(after.map((e) => e.entityId)).toEqual(['y-after', 'b-later']);
    expect(stub.dataCalls('desktop_sync_entities')[0]!.params.get('or')).toContain(sent);
  });

  it('keeps a workspace id with query syntax inside its own filter', async () => {
    stub.data.addWorkspace('ws-2', 'Other', [[MEMBER.userId, 'member']]);
    stub.data.entities.push(entity('other', '2024-02-01T00:00:00.000Z', { workspace_id: 'ws-2' }));
    const engine = await signedInEngine(stub, 'ws-1&workspace_id=eq.ws-2');
    expect(await engine.pullEntities(null)).toEqual([]);
    expect(stub.dataCalls('desktop_sync_entities')[0]!.params.getAll('workspace_id')).toEqual([
      'eq.ws-1&workspace_id=eq.ws-2',
    ]);
  });

  it('reads entity rows as the engine needs them and drops the unusable ones', async () => {
    stub.data.planAnswer('desktop_sync_entities', [
      entity('kept', '2024-02-01T00:00:00.000Z', {
        sync_version: null,
        server_updated_at: null,
        updated_at: '2024-03-03T00:00:00.000Z',
        is_conflict_copy: 1,
        conflict_of_entity_id: 'orig',
        deleted_at: '2024-03-04T00:00:00.000Z',
      }),
      entity('list-payload', 'x', { payload: [1, 2] }),
      entity('no-payload', 'x', { payload: null }),
      entity('odd-type', 'x', { entity_type: 'hymnal' }),
      'not a row',
    ]);
    const engine = await signedInEngine(stub);
    expect(await engine.pullEntities(null)).toEqual([
      {
        entityType: 'song',
        entityId: 'kept',
        payload: { id: 'kept', title: 'Song kept' },
        syncVersion: 0,
        updatedAt: '2024-03-03T00:00:00.000Z',
        serverUpdatedAt: '2024-03-03T00:00:00.000Z',
        deletedAt: '2024-03-04T00:00:00.000Z',
        originDeviceId: 'device-b',
        isConflictCopy: true,
        conflictOfEntityId: 'orig',
      },
    ]);
  });

  it('throws the backend’s message and reports it as the engine’s error', async () => {
    stub.data.planAnswer(
      'desktop_sync_entities',
      { code: '57014', message: 'statement timeout' },
      500,
    );
    const engine = await signedInEngine(stub);
    await expect(engine.pullEntities(null)).rejects.toThrow('statement timeout');
    expect(engine.getStatus()).toEqual({ state: 'error', message: 'statement timeout' });
  });

  it('needs a selected workspace', async () => {
    const engine = await signedInEngine(stub, null);
    await expect(engine.pullEntities(null)).rejects.toThrow(NO_WORKSPACE);
    await expect(engine.pushEntities([item('s1')])).rejects.toThrow(NO_WORKSPACE);
    await expect(engine.touchDevice('d', 'x')).rejects.toThrow(NO_WORKSPACE);
    expect(stub.dataCalls()).toEqual([]);
  });
});

describe('pullEntityKeys', () => {
  it('looks keys up 40 at a time, with each id quoted', async () => {
    const ids = Array.from({ length: 41 }, (_, n) => `k-${n}`);
    ids[7] = 'k,"7"';
    for (const id of ids) stub.data.entities.push(entity(id, '2024-02-01T00:00:00.000Z'));
    stub.data.entities.push(entity('k-0', 'x', { entity_type: 'theme' }));
    const engine = await signedInEngine(stub);

    const found = await engine.pullEntityKeys(
      ids.map((entityId) => ({ entityType: 'song', entityId })),
    );
    const calls = stub.dataCalls('desktop_sync_entities');
    expect(calls).toHaveLength(2);
    expect(calls[0]!.params.get('or')!.match(/and\(/g)).toHaveLength(40);
    expect(calls[1]!.params.get('or')).toBe('(and(entity_type.eq.song,entity_id.eq."k-40"))');
    expect(found.map((e) => e.entityId).sort()).toEqual([...ids].sort());
    expect(found.every((e) => e.entityType === 'song')).toBe(true);

    stub.requests.length = 0;
    expect(await engine.pullEntityKeys([])).toEqual([]);
    expect(stub.dataCalls()).toEqual([]);
  });
});

function item(entityId: string, extra: Partial<SyncPushItem> = {}): SyncPushItem {
  return {
    entityType: 'song',
    entityId,
    payload: { id: entityId, title: 'Amazing Grace' },
    baseVersion: 0,
    updatedAt: '2024-04-01T10:00:00.000Z',
    deletedAt: null,
    originDeviceId: 'device-a',
    ...extra,
  };
}

describe('pushEntities', () => {
  it('sends the batch as snake-case rows and reads accepted, rejected and skipped', async () => {
    stub.data.entities.push(entity('stale', '2024-02-01T00:00:00.000Z', { sync_version: 3 }));
    const engine = await signedInEngine(stub);
    const result = await engine.pushEntities([
      item('fresh'),
      item('stale', { baseVersion: 2 }),
      item('copy', { isConflictCopy: true, conflictOfEntityId: 'fresh' }),
      item('', {}),
    ]);
    expect(result).toEqual({
      accepted: [
        { entityType: 'song', entityId: 'fresh', syncVersion: 1 },
        { entityType: 'song', entityId: 'copy', syncVersion: 1 },
      ],
      rejected: ['stale'],
      skipped: [{ entityId: '', reason: 'invalid_row' }],
    });
    const [call] = stub.dataCalls('rpc/desktop_sync_push_entities');
    const body = call!.body as { p_workspace_id: string; p_batch: Record<string, unknown>[] };
    expect(body.p_workspace_id).toBe(WORKSPACE);
    expect(body.p_batch[0]).toEqual({
      entity_type: 'song',
      entity_id: 'fresh',
      payload: { id: 'fresh', title: 'Amazing Grace' },
      base_version: 0,
      updated_at: '2024-04-01T10:00:00.000Z',
      deleted_at: null,
      origin_device_id: 'device-a',
      is_conflict_copy: false,
      conflict_of_entity_id: null,
    });
    expect(body.p_batch[2]).toMatchObject({
      is_conflict_copy: true,
      conflict_of_entity_id: 'fresh',
    });

    // What was accepted comes back in the entity stream with its new version.
    const pulled = await engine.pullEntities(null);
    expect(pulled.find((e) => e.entityId === 'copy')).toMatchObject({
      syncVersion: 1,
      isConflictCopy: true,
      originDeviceId: 'device-a',
    });
  });

  it.each([
    [
      'no accepted list',
      { rejected: [{ entity_id: 7 }] },
      { accepted: [], rejected: ['7'], skipped: [] },
    ],
    [
      'a skipped element without reason',
      { accepted: 'nope', skipped: [{ entity_id: 's' }, { reason: 'x' }] },
      { accepted: [], rejected: [], skipped: [{ entityId: 's', reason: 'invalid_row' }] },
    ],
    [
      'accepted elements of unknown type or without version',
      {
        accepted: [
          { entity_type: 'hymnal', entity_id: 'a', sync_version: 1 },
          { entity_type: 'song', entity_id: 'b' },
          { entity_type: 'theme', entity_id: 9, sync_version: '4' },
        ],
      },
      {
        accepted: [{ entityType: 'theme', entityId: '9', syncVersion: 4 }],
        rejected: [],
        skipped: [],
      },
    ],
    ['an answer that is no object', null, { accepted: [], rejected: [], skipped: [] }],
  ])('reads %s', async (_, answer, expected) => {
    stub.data.planAnswer('rpc/desktop_sync_push_entities', answer);
    const engine = await signedInEngine(stub);
    expect(await engine.pushEntities([item('x')])).toEqual(expected);
  });

  it('sends nothing for an empty batch, and throws the procedure’s error as the status', async () => {
    const engine = await signedInEngine(stub);
    expect(await engine.pushEntities([])).toEqual({ accepted: [], rejected: [], skipped: [] });
    expect(stub.dataCalls()).toEqual([]);

    const outsider = await signedInEngine(stub, 'ws-foreign');
    await expect(outsider.pushEntities([item('x')])).rejects.toThrow('not_a_workspace_member');
    expect(outsider.getStatus()).toEqual({ state: 'error', message: 'not_a_workspace_member' });
  });
});

describe('device row and pull cursor', () => {
  it('upserts one device row per user, workspace and device', async () => {
    const engine = await signedInEngine(stub);
    await engine.touchDevice('device-a', 'Quarn Desktop');
    await engine.touchDevice('device-a', 'Quarn Desktop');
    expect(stub.data.devices).toEqual([
      {
        user_id: MEMBER.userId,
        workspace_id: WORKSPACE,
        device_id: 'device-a',
        label: 'Quarn Desktop',
        last_seen_at: expect.stringMatching(/^\d{4}-\d\d-\d\dT.*Z$/) as string,
      },
    ]);
    expect(stub.dataCalls('desktop_sync_devices')[0]!.params.get('on_conflict')).toBe(
      'user_id,workspace_id,device_id',
    );
  });

  it('answers null until a cursor is stored, then the stored one; a second write replaces it', async () => {
    const engine = await signedInEngine(stub);
    expect(await engine.getPullCursor('device-a')).toBeNull();
    await engine.setPullCursor('device-a', { serverUpdatedAt: 't1', entityId: 'e1' });
    await engine.setPullCursor('device-a', { serverUpdatedAt: 't2', entityId: 'e"2' });
    expect(await engine.getPullCursor('device-a')).toEqual({
      serverUpdatedAt: 't2',
      entityId: 'e"2',
    });
    expect(stub.data.cursors).toHaveLength(1);
    expect(await engine.getPullCursor('device-b')).toBeNull();

    // Another user's cursor for the same device stays out of sight.
    stub.data.cursors[0]!.user_id = 'user-2';
    expect(await engine.getPullCursor('device-a')).toBeNull();
  });

  it.each([
    ['an empty server time', { last_pulled_server_at: '', last_pulled_entity_id: 'e' }, null],
    [
      'no entity id',
      { last_pulled_server_at: 't', last_pulled_entity_id: null },
      { serverUpdatedAt: 't', entityId: '' },
    ],
  ])('reads a stored cursor with %s', async (_, row, expected) => {
    stub.data.cursors.push({
      user_id: MEMBER.userId,
      workspace_id: WORKSPACE,
      device_id: 'd',
      ...row,
    });
    const engine = await signedInEngine(stub);
    expect(await engine.getPullCursor('d')).toEqual(expected);
  });

  it('a read error answers null; without a signed-in user reads answer null and writes throw', async () => {
    const engine = await signedInEngine(stub);
    stub.data.planAnswer('desktop_sync_cursors', { message: 'boom' }, 500);
    expect(await engine.getPullCursor('d')).toBeNull();

    const signedOut = engineFor(stub);
    await signedOut.signOut();
    expect(await signedOut.getPullCursor('d')).toBeNull();
    await expect(signedOut.touchDevice('d', 'Quarn Desktop')).rejects.toThrow(NOT_SIGNED_IN);
    await expect(
      signedOut.setPullCursor('d', { serverUpdatedAt: 't', entityId: 'e' }),
    ).rejects.toThrow(NOT_SIGNED_IN);
    expect(signedOut.getStatus()).toEqual({ state: 'error', message: NOT_SIGNED_IN });
  });
});
