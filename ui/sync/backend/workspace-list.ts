// The workspaces the signed-in user belongs to, for the workspace chooser.
import { looseText } from '../loose-text';
import type { BackendClient } from './backend-client';
import { asRecord } from './entity-answers';

export interface WorkspaceChoice {
  id: string;
  name: string;
  role: string;
  suspended: boolean;
}

export const MAX_WORKSPACES = 100;
export const SIGN_IN_TO_CHOOSE = 'Sign in to choose a workspace.';
export const WORKSPACES_FAILED = 'Could not load your workspaces.';

const set = (value: unknown) => value !== undefined && value !== null && value !== '';

export async function listSyncWorkspaces(client: BackendClient): Promise<WorkspaceChoice[]> {
  const { user, error } = await client.getUser();
  if (error || !user) throw new Error(SIGN_IN_TO_CHOOSE);
  let rows: unknown;
  try {
    rows = await client.selectRows('workspace_members', [
      ['select', 'role, workspace_id, workspaces(id, name, suspended_at, deleted_at)'],
      ['user_id', `eq.${user.id}`],
      ['order', 'created_at.asc'],
      ['limit', looseText(MAX_WORKSPACES)],
    ]);
  } catch (failure) {
    console.error('[desktop sync] could not load workspaces', failure);
    throw new Error(WORKSPACES_FAILED, { cause: failure });
  }
  const choices: WorkspaceChoice[] = [];
  for (const member of Array.isArray(rows) ? rows : []) {
    const row = asRecord(member);
    const embedded = Array.isArray(row?.workspaces)
      ? (row.workspaces as unknown[])[0]
      : row?.workspaces;
    const workspace = asRecord(embedded);
    if (!row || !workspace || set(workspace.deleted_at)) continue;
    choices.push({
      id: looseText(workspace.id ?? row.workspace_id ?? ''),
      name: looseText(workspace.name ?? ''),
      role: looseText(row.role ?? ''),
      suspended: set(workspace.suspended_at),
    });
  }
  return choices;
}
