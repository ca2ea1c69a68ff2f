// The workspace's web library, one kind at a time, through the backend's
// library procedure: page after page until an answer names no next page.
import { looseText } from '../loose-text';
import type { WebLibraryKind, WebLibraryPull } from '../sync-protocol-types';
import { siteHost } from '../site-host';
import { BackendFailure } from './backend-answers';
import { asRecord } from './entity-answers';

export const LIBRARY_PAGE_ROWS = 200;
export const LIBRARY_PULL_INVALID = 'Library pull returned an invalid response.';
export const LIBRARY_PULL_FAILED = 'Could not pull your workspace library.';
export const LIBRARY_PULL_MISSING =
  'Cloud library pull is not available on this server yet. Ask your admin to apply the desktop library migration.';
export const LIBRARY_RATE_LIMITED = 'Too many library requests. Wait a few minutes and try again.';
export const LIBRARY_NO_ACCESS =
  'You no longer have access to this workspace. Choose another workspace.';
export const LIBRARY_SIGN_IN = 'Sign in to pull your workspace library.';

export function accountUnavailableMessage(siteUrl?: string): string {
  return `Your account cannot sync right now. Sign in on ${siteHost(siteUrl)} or contact support.`;
}

export type LibraryCursor =
  | { mode: 'updated'; since: string; afterId: string }
  | { mode: 'program_song'; programId: string; position: number; entryId: string };

export interface LibraryProcedure {
  rpc(name: string, params: object): Promise<unknown>;
}

function filled(value: unknown): value is string | number {
  return value !== undefined && value !== null && looseText(value) !== '';
}

export function libraryPullParams(
  workspaceId: string,
  kind: WebLibraryKind,
  cursor: LibraryCursor | null,
): Record<string, unknown> {
  const params: Record<string, unknown> = {
    p_workspace_id: workspaceId,
    p_kind: kind,
    p_limit: LIBRARY_PAGE_ROWS,
    p_since: null,
    p_after_id: null,
    p_after_program_id: null,
    p_after_position: null,
    p_after_entry_id: null,
  };
  if (cursor?.mode === 'updated') {
    params.p_since = cursor.since === '' ? null : cursor.since;
    params.p_after_id = cursor.afterId;
  } else if (cursor?.mode === 'program_song') {
    params.p_after_program_id = cursor.programId;
    params.p_after_position = cursor.position;
    params.p_after_entry_id = cursor.entryId;
  }
  return params;
}

// One page: its object rows and the cursor of the next page, if there is one.
export function readLibraryPage(
  kind: WebLibraryKind,
  value: unknown,
): { rows: Record<string, unknown>[]; next: LibraryCursor | null } {
  const answer = asRecord(value);
  if (!answer) throw new Error(LIBRARY_PULL_INVALID);
  const rows = Array.isArray(answer.rows)
    ? answer.rows.map(asRecord).filter((row): row is Record<string, unknown> => row !== null)
    : [];
  let next: LibraryCursor | null = null;
  if (kind !== 'program_song') {
    if (filled(answer.next_after_id)) {
      const since = filled(answer.next_since) ? looseText(answer.next_since) : '';
      next = { mode: 'updated', since, afterId: looseText(answer.next_after_id) };
    }
  } else if (
    filled(answer.next_after_program_id) &&
    filled(answer.next_after_entry_id) &&
    filled(answer.next_after_position)
  ) {
    next = {
      mode: 'program_song',
      programId: looseText(answer.next_after_program_id),
      position: Number(answer.next_after_position),
      entryId: looseText(answer.next_after_entry_id),
    };
  }
  return { rows, next };
}

// The sentence the operator sees for a failed library call.
export function libraryPullErrorText(failure: unknown, siteUrl?: string): string {
  const message = failure instanceof Error ? failure.message : looseText(failure ?? '');
  const code = failure instanceof BackendFailure ? (failure.code ?? '') : '';
  const lower = message.toLowerCase();
  if (code.toUpperCase() === 'PGRST202' || lower.includes('desktop_library_pull')) {
    return LIBRARY_PULL_MISSING;
  }
  if (lower.includes('rate_limited')) return LIBRARY_RATE_LIMITED;
  if (lower.includes('account_unavailable')) return accountUnavailableMessage(siteUrl);
  if (lower.includes('not_a_workspace_member') || lower.includes('workspace_unavailable')) {
    return LIBRARY_NO_ACCESS;
  }
  if (lower.includes('not_authenticated')) return LIBRARY_SIGN_IN;
  return message.trim() || LIBRARY_PULL_FAILED;
}

export async function pullLibraryKind(
  backend: LibraryProcedure,
  workspaceId: string,
  kind: WebLibraryKind,
  onProgress?: (rows: number) => void,
  siteUrl?: string,
): Promise<WebLibraryPull> {
  const rows: Record<string, unknown>[] = [];
  let cursor: LibraryCursor | null = null;
  do {
    let answer: unknown;
    try {
      answer = await backend.rpc(
        'desktop_library_pull',
        libraryPullParams(workspaceId, kind, cursor),
      );
    } catch (failure) {
      throw new Error(libraryPullErrorText(failure, siteUrl), { cause: failure });
    }
    const page = readLibraryPage(kind, answer);
    rows.push(...page.rows);
    onProgress?.(rows.length);
    // A next page that is this page again would never end.
    if (page.next && JSON.stringify(page.next) === JSON.stringify(cursor)) {
      throw new Error(LIBRARY_PULL_INVALID);
    }
    cursor = page.next;
  } while (cursor !== null);
  return { rows, complete: true };
}
