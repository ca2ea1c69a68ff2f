// A loopback backend with one member of one workspace, and engines over it.
import { resetSyncClient } from '../desktop-sync-supabase-client';
import { createBackendSyncEngine, type BackendSyncEngine } from '../sync-engine';
import { BackendStub, STUB_ANON_KEY } from './backend-stub';

export const MEMBER = { email: 'ada@example.org', password: 'pw', userId: 'user-1' };
export const WORKSPACE = 'ws-1';

export async function startWorkspaceStub(): Promise<BackendStub> {
  const stub = await BackendStub.start();
  stub.addAccount(MEMBER.email, MEMBER.password, MEMBER.userId);
  stub.data.addWorkspace(WORKSPACE, 'Grace Church', [[MEMBER.userId, 'owner']]);
  return stub;
}

export function engineFor(
  stub: BackendStub,
  workspaceId: string | null = WORKSPACE,
): BackendSyncEngine {
  return createBackendSyncEngine(
    { supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY, workspaceId, requestTimeoutMs: 5000 },
    { onSession: () => Promise.resolve(), publicSiteUrl: 'https://quarn.app' },
  );
}

export async function signedInEngine(
  stub: BackendStub,
  workspaceId: string | null = WORKSPACE,
): Promise<BackendSyncEngine> {
  const engine = engineFor(stub, workspaceId);
  await engine.signInWithPassword(MEMBER.email, MEMBER.password);
  stub.requests.length = 0;
  return engine;
}

export async function stopWorkspaceStub(stub: BackendStub): Promise<void> {
  resetSyncClient();
  await stub.stop();
}
