// The workspace chooser's list against the loopback backend.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getSyncClient } from '../desktop-sync-supabase-client';
import { STUB_ANON_KEY, type BackendStub } from '../testing/backend-stub';
import {
  MEMBER,
  signedInEngine,
  startWorkspaceStub,
  stopWorkspaceStub,
} from '../testing/signed-in-engine';
import { listSyncWorkspaces, SIGN_IN_TO_CHOOSE, WORKSPACES_FAILED } from './workspace-list';

let stub: BackendStub;
const client = () => getSyncClient({ supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY });

beforeEach(async () => {
  stub = await startWorkspaceStub();
  stub.data.addWorkspace('ws-2', 'Closed', [[MEMBER.userId, 'member']], {
    deleted_at: '2024-01-01',
  });
  stub.data.addWorkspace('ws-3', 'Paused', [[MEMBER.userId, 'editor']], {
    suspended_at: '2024-01-02',
  });
  stub.data.addWorkspace('ws-4', 'Not mine', [['user-9', 'owner']]);
});

afterEach(async () => {
  await stopWorkspaceStub(stub);
});

describe('listSyncWorkspaces', () => {
  it.each([false, true])(
    'lists the user’s workspaces in joining order, leaving out deleted ones (embedded as list: %s)',
    async (asList) => {
      stub.data.embedWorkspaceAsList = asList;
      await signedInEngine(stub);
      expect(await listSyncWorkspaces(client())).toEqual([
        { id: 'ws-1', name: 'Grace Church', role: 'owner', suspended: false },
        { id: 'ws-3', name: 'Paused', role: 'editor', suspended: true },
      ]);
      const [call] = stub.dataCalls('workspace_members');
      expect(call!.params.get('user_id')).toBe(`eq.${MEMBER.userId}`);
      expect(call!.params.get('order')).toBe('created_at.asc');
      expect(call!.params.get('limit')).toBe('100');
    },
  );

  it('skips a membership without its workspace', async () => {
    stub.data.planAnswer('workspace_members', [
      { role: 'owner', workspace_id: 'gone', workspaces: null },
      { role: 'owner', workspace_id: 'ws-1', workspaces: [] },
      { role: 'member', workspace_id: 'ws-5', workspaces: { id: 'ws-5', name: 'Five' } },
    ]);
    await signedInEngine(stub);
    expect(await listSyncWorkspaces(client())).toEqual([
      { id: 'ws-5', name: 'Five', role: 'member', suspended: false },
    ]);
  });

  it('needs a signed-in user, and turns a read error into its own sentence', async () => {
    await expect(listSyncWorkspaces(client())).rejects.toThrow(SIGN_IN_TO_CHOOSE);

    await signedInEngine(stub);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    stub.data.planAnswer('workspace_members', { message: 'permission denied' }, 403);
    await expect(listSyncWorkspaces(client())).rejects.toThrow(WORKSPACES_FAILED);
    expect(logged).toHaveBeenCalledOnce();
    logged.mockRestore();
  });
});
