// The web library through the backend's library procedure: pages, cursors,
// progress and the sentences its failures become.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { BackendStub } from '../testing/backend-stub';
import {
  engineFor,
  signedInEngine,
  startWorkspaceStub,
  stopWorkspaceStub,
  WORKSPACE,
} from '../testing/signed-in-engine';
import {
  LIBRARY_NO_ACCESS,
  LIBRARY_PULL_INVALID,
  LIBRARY_PULL_MISSING,
  LIBRARY_RATE_LIMITED,
  LIBRARY_SIGN_IN,
} from './library-pull';

let stub: BackendStub;

beforeEach(async () => {
  stub = await startWorkspaceStub();
});

afterEach(async () => {
  await stopWorkspaceStub(stub);
});

const pullCalls = () =>
  stub.dataCalls('rpc/desktop_library_pull').map((call) => call.body as Record<string, unknown>);

describe('pullWebLibraryKind', () => {
  it('reads songs page after page, reporting the rows so far, until no next page is named', async () => {
    const songs = stub.data.webRows(WORKSPACE, 'song');
    for (let n = 0; n < 450; n += 1) {
      songs.push({
        id: `song-${String(n).padStart(3, '0')}`,
        title: `T${n}`,
        updated_at: `2024-01-${String((n % 28) + 1).padStart(2, '0')}`,
      });
    }
    const engine = await signedInEngine(stub);
    const progress: number[] = [];
    const pulled = await engine.pullWebLibraryKind('song', (rows) => progress.push(rows));

    expect(pulled.complete).toBe(true);
    expect(new Set(pulled.rows.map((row) => row.id)).size).toBe(450);
    expect(progress).toEqual([200, 400, 450]);
    const calls = pullCalls();
    expect(calls[0]).toEqual({
      p_workspace_id: WORKSPACE,
      p_kind: 'song',
      p_limit: 200,
      p_since: null,
      p_after_id: null,
      p_after_program_id: null,
      p_after_position: null,
      p_after_entry_id: null,
    });
    const lastOfFirstPage = pulled.rows[199]!;
    expect(calls[1]).toMatchObject({
      p_since: lastOfFirstPage.updated_at,
      p_after_id: lastOfFirstPage.id,
      p_after_program_id: null,
    });
  });

  it('pages setlist entries by program, position and entry id', async () => {
    const entries = stub.data.webRows(WORKSPACE, 'program_song');
    for (let n = 0; n < 201; n += 1) {
      entries.push({
        id: `entry-${n}`,
        program_id: n < 150 ? 'prog-a' : 'prog-b',
        position: n % 150,
      });
    }
    const engine = await signedInEngine(stub);
    const pulled = await engine.pullWebLibraryKind('program_song');
    expect(pulled.rows).toHaveLength(201);
    const calls = pullCalls();
    expect(calls).toHaveLength(2);
    expect(calls[1]).toMatchObject({
      p_kind: 'program_song',
      p_since: null,
      p_after_id: null,
      p_after_program_id: 'prog-b',
      p_after_position: 49,
      p_after_entry_id: 'entry-199',
    });
  });

  it.each([
    ['next_after_id empty', { rows: [{ id: 'a' }], next_since: 't', next_after_id: '' }, 'song'],
    ['next_after_id absent', { rows: [{ id: 'a' }, 'junk', 3] }, 'theme'],
    [
      'an entry cursor without a position',
      {
        rows: [{ id: 'a' }],
        next_after_program_id: 'p',
        next_after_position: '',
        next_after_entry_id: 'e',
      },
      'program_song',
    ],
  ] as const)('a page with %s is the last', async (_, answer, kind) => {
    stub.data.planAnswer('rpc/desktop_library_pull', answer);
    const engine = await signedInEngine(stub);
    expect(await engine.pullWebLibraryKind(kind)).toEqual({ rows: [{ id: 'a' }], complete: true });
    expect(pullCalls()).toHaveLength(1);
  });

  it('goes on from a next page without a since, sending null for it', async () => {
    stub.data.planAnswer('rpc/desktop_library_pull', { rows: [{ id: 'a' }], next_after_id: 'a' });
    stub.data.planAnswer('rpc/desktop_library_pull', { rows: [{ id: 'b' }], next_after_id: null });
    const engine = await signedInEngine(stub);
    expect((await engine.pullWebLibraryKind('program')).rows).toEqual([{ id: 'a' }, { id: 'b' }]);
    expect(pullCalls()[1]).toMatchObject({ p_since: null, p_after_id: 'a' });
  });

  it('refuses an answer that is not an object', async () => {
    stub.data.planAnswer('rpc/desktop_library_pull', [{ id: 'a' }]);
    const engine = await signedInEngine(stub);
    await expect(engine.pullWebLibraryKind('song')).rejects.toThrow(LIBRARY_PULL_INVALID);
  });

  it('refuses a next page that names the same cursor again, which would never end', async () => {
    stub.data.planAnswer('rpc/desktop_library_pull', { rows: [], next_after_id: 'x' });
    stub.data.planAnswer('rpc/desktop_library_pull', { rows: [], next_after_id: 'x' });
    const engine = await signedInEngine(stub);
    await expect(engine.pullWebLibraryKind('song')).rejects.toThrow(LIBRARY_PULL_INVALID);
    expect(pullCalls()).toHaveLength(2);
  });

  it.each([
    [
      'code PGRST202 whatever the message',
      404,
      { code: 'PGRST202', message: 'schema cache' },
      LIBRARY_PULL_MISSING,
    ],
    [
      'a message naming the procedure',
      400,
      { message: 'function DESKTOP_LIBRARY_PULL failed' },
      LIBRARY_PULL_MISSING,
    ],
    ['rate_limited', 400, { code: 'P0001', message: 'Rate_Limited' }, LIBRARY_RATE_LIMITED],
    [
      'account_unavailable',
      400,
      { message: 'account_unavailable' },
      'Your account cannot sync right now. Sign in on quarn.app or contact support.',
    ],
    ['workspace_unavailable', 400, { message: 'workspace_unavailable' }, LIBRARY_NO_ACCESS],
    ['not_authenticated', 401, { message: 'not_authenticated' }, LIBRARY_SIGN_IN],
    ['another message, trimmed', 500, { message: '  disk full  ' }, 'disk full'],
    ['an empty message', 500, { message: ' ' }, 'The sync server refused the request (HTTP 500).'],
  ])('a procedure error with %s', async (_, status, body, text) => {
    stub.data.planAnswer('rpc/desktop_library_pull', body, status);
    const engine = await signedInEngine(stub);
    await expect(engine.pullWebLibraryKind('song')).rejects.toThrow(text);
  });

  it('a workspace the user is no member of is refused by the procedure itself', async () => {
    const outsider = await signedInEngine(stub, 'ws-foreign');
    await expect(outsider.pullWebLibraryKind('song')).rejects.toThrow(LIBRARY_NO_ACCESS);
  });

  it('needs a signed-in engine', async () => {
    await expect(engineFor(stub).pullWebLibraryKind('song')).rejects.toThrow(LIBRARY_SIGN_IN);
    expect(pullCalls()).toEqual([]);
  });
});
