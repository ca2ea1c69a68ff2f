// The stub backend's data side: the sync tables behind the data API (each
// user sees only the workspaces it belongs to and only its own device and
// cursor rows), the push procedure with its version check, and the web
// library procedure with its pages. Tests seed rows directly and may plan an
// answer or a failure for the next call of a table or procedure.
import { looseText } from '../loose-text';
import type { WebLibraryKind } from '../sync-protocol-types';
import { readRowQuery, runRowQuery, splitTopLevel, type Row } from './stub-filters';

export interface StubAnswer {
  status: number;
  body: unknown;
}

const ENTITY_TYPES = ['song', 'theme', 'program', 'program_entry', 'media_item', 'slide_deck'];
const LIBRARY_KINDS: WebLibraryKind[] = ['song', 'theme', 'program', 'program_song'];

const raised = (message: string, status = 400): StubAnswer => ({
  status,
  body: { code: 'P0001', message, details: null, hint: null },
});

export class StubData {
  readonly workspaces: Row[] = [];
  readonly members: Row[] = [];
  // Rows of desktop_sync_entities, each with its workspace_id.
  readonly entities: Row[] = [];
  readonly devices: Row[] = [];
  readonly cursors: Row[] = [];
  // Embeds the workspace as a one-element list, as some answers do.
  embedWorkspaceAsList = false;
  private readonly library = new Map<string, Map<WebLibraryKind, Row[]>>();
  private readonly planned = new Map<string, StubAnswer[]>();
  private clockMs = Date.parse('2024-05-01T00:00:00.000Z');

  addWorkspace(
    id: string,
    name: string,
    members: [userId: string, role: string][],
    extra: Row = {},
  ) {
    this.workspaces.push({
      id,
      name,
      suspended_at: null,
      deleted_at: null,
      present_token: 't',
      ...extra,
    });
    for (const [userId, role] of members) {
      this.members.push({
        user_id: userId,
        workspace_id: id,
        role,
        created_at: new Date(this.tick()).toISOString(),
      });
    }
  }

  // The web library rows of one kind in a workspace, to fill or empty.
  webRows(workspaceId: string, kind: WebLibraryKind): Row[] {
    let kinds = this.library.get(workspaceId);
    if (!kinds) {
      kinds = new Map(LIBRARY_KINDS.map((each) => [each, []]));
      this.library.set(workspaceId, kinds);
    }
    return kinds.get(kind)!;
  }

  // The next call of `route` (a table name or "rpc/<procedure>") answers this.
  planAnswer(route: string, body: unknown, status = 200): void {
    const queue = this.planned.get(route) ?? [];
    queue.push({ status, body });
    this.planned.set(route, queue);
  }

  tick(): number {
    this.clockMs += 1000;
    return this.clockMs;
  }

  handle(
    method: string,
    route: string,
    params: URLSearchParams,
    body: unknown,
    userId: string | null,
    prefer: string,
  ): StubAnswer {
    const planned = this.planned.get(route)?.shift();
    if (planned) return planned;
    if (method === 'GET') return this.select(route, params, userId);
    if (method === 'POST' && route === 'rpc/desktop_sync_push_entities') {
      return this.push(body as Row, userId);
    }
    if (method === 'POST' && route === 'rpc/desktop_library_pull') {
      return this.libraryPull(body as Row, userId);
    }
    if (
      method === 'POST' &&
      (route === 'desktop_sync_devices' || route === 'desktop_sync_cursors')
    ) {
      return this.upsert(this.ownRows(route), params, body, userId, prefer);
    }
    if (route.startsWith('rpc/')) {
      return {
        status: 404,
        body: { code: 'PGRST202', message: `Could not find the function public.${route.slice(4)}` },
      };
    }
    return { status: 404, body: { code: '42P01', message: `relation "${route}" does not exist` } };
  }

  private isMember(userId: string | null, workspaceId: unknown): boolean {
    return this.members.some((m) => m.user_id === userId && m.workspace_id === workspaceId);
  }

  private ownRows(route: string): Row[] {
    return route === 'desktop_sync_devices' ? this.devices : this.cursors;
  }

  private visible(route: string, userId: string | null): Row[] | null {
    switch (route) {
      case 'desktop_sync_entities':
        return this.entities.filter((row) => this.isMember(userId, row.workspace_id));
      case 'desktop_sync_devices':
      case 'desktop_sync_cursors':
        return this.ownRows(route).filter((row) => row.user_id === userId);
      case 'workspace_members':
        return this.members
          .filter((row) => row.user_id === userId)
          .map((row) => {
            const workspace = this.workspaces.find((w) => w.id === row.workspace_id);
            const embedded = workspace ? { ...workspace } : null;
            return {
              ...row,
              workspaces: this.embedWorkspaceAsList && embedded ? [embedded] : embedded,
            };
          });
      default:
        return null;
    }
  }

  private select(route: string, params: URLSearchParams, userId: string | null): StubAnswer {
    const rows = this.visible(route, userId);
    if (!rows)
      return {
        status: 404,
        body: { code: '42P01', message: `relation "${route}" does not exist` },
      };
    let query;
    try {
      query = readRowQuery(params);
    } catch (failure) {
      return { status: 400, body: { code: 'PGRST100', message: (failure as Error).message } };
    }
    const found = runRowQuery(rows, query);
    if (!query.columns) return { status: 200, body: found };
    const columns = query.columns;
    return { status: 200, body: found.map((row) => project(row, columns)) };
  }

  private upsert(
    table: Row[],
    params: URLSearchParams,
    body: unknown,
    userId: string | null,
    prefer: string,
  ): StubAnswer {
    const keys = (params.get('on_conflict') ?? '').split(',').filter(Boolean);
    for (const row of Array.isArray(body) ? (body as Row[]) : [body as Row]) {
      if (!userId || row.user_id !== userId) {
        return {
          status: 403,
          body: { code: '42501', message: 'new row violates row-level security policy' },
        };
      }
      const existing = keys.length
        ? table.find((old) => keys.every((k) => old[k] === row[k]))
        : undefined;
      if (existing && !prefer.includes('resolution=merge-duplicates')) {
        return {
          status: 409,
          body: { code: '23505', message: 'duplicate key value violates unique constraint' },
        };
      }
      if (existing) Object.assign(existing, row);
      else table.push({ ...row });
    }
    return { status: 201, body: null };
  }

  private push(params: Row, userId: string | null): StubAnswer {
    if (!userId) return raised('not_authenticated');
    const workspaceId = params.p_workspace_id;
    if (!this.isMember(userId, workspaceId)) return raised('not_a_workspace_member');
    const accepted: Row[] = [];
    const rejected: Row[] = [];
    const skipped: Row[] = [];
    for (const item of Array.isArray(params.p_batch) ? (params.p_batch as Row[]) : []) {
      const payload = item.payload;
      if (
        typeof item.entity_id !== 'string' ||
        item.entity_id === '' ||
        !ENTITY_TYPES.includes(looseText(item.entity_type)) ||
        typeof payload !== 'object' ||
        payload === null ||
        Array.isArray(payload)
      ) {
        skipped.push({ entity_id: item.entity_id ?? null, reason: 'invalid_row' });
        continue;
      }
      const existing = this.entities.find(
        (row) =>
          row.workspace_id === workspaceId &&
          row.entity_type === item.entity_type &&
          row.entity_id === item.entity_id,
      );
      const version = Number(existing?.sync_version ?? 0);
      if (Number(item.base_version) !== version) {
        rejected.push({ entity_id: item.entity_id });
        continue;
      }
      const stored: Row = {
        workspace_id: workspaceId,
        entity_type: item.entity_type,
        entity_id: item.entity_id,
        payload,
        sync_version: version + 1,
        updated_at: item.updated_at,
        server_updated_at: new Date(this.tick()).toISOString(),
        deleted_at: item.deleted_at ?? null,
        origin_device_id: item.origin_device_id,
        is_conflict_copy: item.is_conflict_copy === true,
        conflict_of_entity_id: item.conflict_of_entity_id ?? null,
      };
      if (existing) Object.assign(existing, stored);
      else this.entities.push(stored);
      accepted.push({
        entity_type: item.entity_type,
        entity_id: item.entity_id,
        sync_version: version + 1,
      });
    }
    return { status: 200, body: { accepted, rejected, skipped } };
  }

  private libraryPull(params: Row, userId: string | null): StubAnswer {
    if (!userId) return raised('not_authenticated');
    const kind = params.p_kind as WebLibraryKind;
    if (!LIBRARY_KINDS.includes(kind)) return raised(`invalid kind ${looseText(kind)}`);
    if (!this.isMember(userId, params.p_workspace_id)) return raised('not_a_workspace_member');
    const limit = Math.min(Math.max(Number(params.p_limit) || 0, 1), 500);
    const all = [...this.webRows(looseText(params.p_workspace_id), kind)];
    if (kind === 'program_song') {
      all.sort((a, b) => compareKeys(entryKey(a), entryKey(b)));
      const after =
        params.p_after_program_id == null
          ? null
          : [
              looseText(params.p_after_program_id),
              Number(params.p_after_position),
              looseText(params.p_after_entry_id),
            ];
      const rest = after ? all.filter((row) => compareKeys(entryKey(row), after) > 0) : all;
      const page = rest.slice(0, limit);
      const last = rest.length > limit ? page[page.length - 1] : undefined;
      return {
        status: 200,
        body: {
          rows: page,
          next_after_program_id: last?.program_id ?? null,
          next_after_position: last?.position ?? null,
          next_after_entry_id: last?.id ?? null,
        },
      };
    }
    all.sort((a, b) => compareKeys(updatedKey(a), updatedKey(b)));
    const after =
      params.p_after_id == null
        ? null
        : [looseText(params.p_since ?? ''), looseText(params.p_after_id)];
    const rest = after ? all.filter((row) => compareKeys(updatedKey(row), after) > 0) : all;
    const page = rest.slice(0, limit);
    const last = rest.length > limit ? page[page.length - 1] : undefined;
    return {
      status: 200,
      body: { rows: page, next_since: last?.updated_at ?? null, next_after_id: last?.id ?? '' },
    };
  }
}

function project(row: Row, columns: string[]): Row {
  const out: Row = {};
  for (const column of columns) {
    const embed = /^(\w+)\((.*)\)$/.exec(column);
    if (!embed) {
      out[column] = row[column];
      continue;
    }
    const [, name = '', inner = ''] = embed;
    const value = row[name];
    const fields = splitTopLevel(inner).map((field) => field.trim());
    const pick = (item: unknown) =>
      item && typeof item === 'object' ? project(item as Row, fields) : null;
    out[name] = Array.isArray(value) ? value.map(pick) : pick(value);
  }
  return out;
}

type Key = (string | number)[];

const updatedKey = (row: Row): Key => [looseText(row.updated_at ?? ''), looseText(row.id ?? '')];
const entryKey = (row: Row): Key => [
  looseText(row.program_id ?? ''),
  Number(row.position ?? 0),
  looseText(row.id ?? ''),
];

function compareKeys(a: Key, b: Key): number {
  for (let at = 0; at < a.length; at += 1) {
    const left = a[at]!;
    const right = b[at]!;
    if (left !== right) return left < right ? -1 : 1;
  }
  return 0;
}
