// The sync engine's data half: the entity stream, key lookups, the push
// procedure, the device row and the pull cursor, and the web library, all in
// the selected workspace through the page's backend client.
import { looseText } from '../loose-text';
import { nowIso } from '../../core/db';
import type {
  SyncDataOperations,
  SyncEntity,
  SyncEntityKey,
  SyncPushItem,
} from '../sync-protocol-types';
import type { BackendClient } from './backend-client';
import {
  ENTITY_COLUMNS,
  isSyncEntityType,
  readPushResult,
  readSyncEntities,
} from './entity-answers';
import { afterCursorFilter, entityKeysFilter, orParam } from './filter-text';
import { LIBRARY_SIGN_IN, pullLibraryKind } from './library-pull';
import type { RestParams } from './rest-path';

export const ENTITY_PAGE_ROWS = 500;
export const MAX_ENTITY_PAGES = 200;
export const KEYS_PER_LOOKUP = 40;
export const NO_WORKSPACE = 'Select a workspace to sync.';
export const NOT_SIGNED_IN = 'Not signed in.';
export const DEVICE_CONFLICT_COLUMNS = 'user_id,workspace_id,device_id';

export interface DataOperationsContext {
  client: () => BackendClient;
  workspaceId: string | null;
  isSignedIn: () => boolean;
  // Runs a backend call so that its failure becomes the engine's error status.
  recordFailure: <T>(work: () => Promise<T>) => Promise<T>;
  publicSiteUrl?: string;
}

const eq = (column: string, value: string): readonly [string, string] => [column, `eq.${value}`];

export function createDataOperations(context: DataOperationsContext): SyncDataOperations {
  const workspace = (): string => {
    if (!context.workspaceId) throw new Error(NO_WORKSPACE);
    return context.workspaceId;
  };

  const signedInUser = async (): Promise<string | null> => {
    const { user, error } = await context.client().getUser();
    if (error) throw error;
    return user?.id ?? null;
  };

  const selectEntities = async (workspaceId: string, extra: RestParams) =>
    readSyncEntities(
      await context
        .client()
        .selectRows('desktop_sync_entities', [
          ['select', ENTITY_COLUMNS.join(',')],
          eq('workspace_id', workspaceId),
          ...extra,
        ]),
    );

  return {
    async pullEntities(cursor) {
      const workspaceId = workspace();
      return context.recordFailure(async () => {
        const pulled: SyncEntity[] = [];
        let after = cursor;
        for (let page = 0; page < MAX_ENTITY_PAGES; page += 1) {
          const rows = await selectEntities(workspaceId, [
            ...(after ? [orParam(afterCursorFilter(after))] : []),
            ['order', 'server_updated_at.asc,entity_id.asc'],
            ['limit', looseText(ENTITY_PAGE_ROWS)],
          ]);
          pulled.push(...rows);
          // A short page (unreadable rows count as missing) is the last; the
          // rest, if any, comes with the next run from the stored cursor.
          if (rows.length < ENTITY_PAGE_ROWS) break;
          const last = rows[rows.length - 1]!;
          after = { serverUpdatedAt: last.serverUpdatedAt, entityId: last.entityId };
        }
        return pulled;
      });
    },

    async pullEntityKeys(keys: SyncEntityKey[]) {
      const known = keys.filter((key) => isSyncEntityType(key.entityType));
      if (known.length === 0) return [];
      const workspaceId = workspace();
      return context.recordFailure(async () => {
        const pulled: SyncEntity[] = [];
        for (let start = 0; start < known.length; start += KEYS_PER_LOOKUP) {
          const chunk = known.slice(start, start + KEYS_PER_LOOKUP);
          pulled.push(...(await selectEntities(workspaceId, [orParam(entityKeysFilter(chunk))])));
        }
        return pulled;
      });
    },

    async pushEntities(items: SyncPushItem[]) {
      if (items.length === 0) return { accepted: [], rejected: [], skipped: [] };
      const workspaceId = workspace();
      return context.recordFailure(async () =>
        readPushResult(
          await context.client().rpc('desktop_sync_push_entities', {
            p_workspace_id: workspaceId,
            p_batch: items.map(pushRow),
          }),
        ),
      );
    },

    async touchDevice(deviceId, label) {
      const workspaceId = workspace();
      await context.recordFailure(async () => {
        const userId = await signedInUser();
        if (!userId) throw new Error(NOT_SIGNED_IN);
        await context.client().upsertRow(
          'desktop_sync_devices',
          {
            user_id: userId,
            workspace_id: workspaceId,
            device_id: deviceId,
            label,
            last_seen_at: nowIso(),
          },
          DEVICE_CONFLICT_COLUMNS,
        );
      });
    },

    async getPullCursor(deviceId) {
      const workspaceId = workspace();
      try {
        const userId = await signedInUser();
        if (!userId) return null;
        const rows = await context
          .client()
          .selectRows('desktop_sync_cursors', [
            ['select', 'last_pulled_server_at,last_pulled_entity_id'],
            eq('workspace_id', workspaceId),
            eq('device_id', deviceId),
          ]);
        // At most one row is expected; anything else is no usable cursor.
        if (!Array.isArray(rows) || rows.length !== 1) return null;
        const row = rows[0] as Record<string, unknown> | null;
        const since = row?.last_pulled_server_at;
        if (since === undefined || since === null || looseText(since) === '') return null;
        const entityId = row?.last_pulled_entity_id;
        return {
          serverUpdatedAt: looseText(since),
          entityId: entityId === undefined || entityId === null ? '' : looseText(entityId),
        };
      } catch {
        // Without a readable cursor the run pulls from the start, which is safe.
        return null;
      }
    },

    async setPullCursor(deviceId, cursor) {
      const workspaceId = workspace();
      await context.recordFailure(async () => {
        const userId = await signedInUser();
        if (!userId) throw new Error(NOT_SIGNED_IN);
        await context.client().upsertRow(
          'desktop_sync_cursors',
          {
            user_id: userId,
            workspace_id: workspaceId,
            device_id: deviceId,
            last_pulled_server_at: cursor.serverUpdatedAt,
            last_pulled_entity_id: cursor.entityId,
          },
          DEVICE_CONFLICT_COLUMNS,
        );
      });
    },

    async pullWebLibraryKind(kind, onProgress) {
      if (!context.isSignedIn()) throw new Error(LIBRARY_SIGN_IN);
      return pullLibraryKind(
        context.client(),
        workspace(),
        kind,
        onProgress,
        context.publicSiteUrl,
      );
    },
  };
}

export function pushRow(item: SyncPushItem): Record<string, unknown> {
  return {
    entity_type: item.entityType,
    entity_id: item.entityId,
    payload: item.payload,
    base_version: item.baseVersion,
    updated_at: item.updatedAt,
    deleted_at: item.deletedAt,
    origin_device_id: item.originDeviceId,
    is_conflict_copy: item.isConflictCopy ?? false,
    conflict_of_entity_id: item.conflictOfEntityId ?? null,
  };
}
