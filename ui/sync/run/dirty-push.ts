// The push half of a run: every marked row that may leave this computer,
// pushed in one call, and the accepted ones marked clean with the version
// the workspace gave them.
import { nowIso, type DesktopDatabase, type SqlValue } from '../../core/db';
import { looseText } from '../loose-text';
import type { SyncDataOperations } from '../sync-engine';
import type { SyncEntityType, SyncPushItem, SyncPushResult } from '../sync-protocol-types';
import { canonicalSyncObject, ENTITY_TABLES, MAX_ENTITY_ID_LENGTH, tableOf } from './sync-columns';

type Row = Record<string, unknown>;

// Web-library rows are a mirror of the workspace and the built-in themes
// exist on every computer: neither is ever pushed.
const NOT_PUSHED: Partial<Record<string, string>> = {
  songs: "AND library_origin IS NOT 'web'",
  themes: "AND library_origin IS NOT 'web' AND is_default IS NOT 1",
  programs: "AND library_origin IS NOT 'web'",
  program_entries: "AND library_origin IS NOT 'web'",
};

export interface DirtyBatch {
  batch: SyncPushItem[];
  // Entity id to its type, for looking rejected ids up again.
  types: Map<string, SyncEntityType>;
}

const textOrNull = (value: unknown): string | null =>
  value === null || value === undefined ? null : looseText(value);

export async function collectDirtyEntities(
  deviceId: string,
  database: DesktopDatabase,
): Promise<DirtyBatch> {
  const batch: SyncPushItem[] = [];
  const types = new Map<string, SyncEntityType>();
  for (const { entityType, table } of ENTITY_TABLES) {
    const rows = await database.select<Row>(
      `SELECT * FROM ${table} WHERE sync_dirty = 1 ${NOT_PUSHED[table] ?? ''}`,
    );
    for (const row of rows) {
      const entityId = looseText(row.id);
      batch.push({
        entityType,
        entityId,
        payload: canonicalSyncObject(row),
        baseVersion: Number(row.sync_version ?? 0) || 0,
        updatedAt: textOrNull(row.updated_at) ?? nowIso(),
        deletedAt: textOrNull(row.deleted_at),
        originDeviceId: deviceId.slice(0, MAX_ENTITY_ID_LENGTH),
      });
      types.set(entityId, entityType);
    }
  }
  return { batch, types };
}

const keyOf = (entityType: SyncEntityType, entityId: string) => `${entityType}\u0000${entityId}`;

// An edit made while the push was under way keeps its mark: the row is
// cleaned only when its updated_at is still the one that was pushed. The
// version is stored either way, so the next push of that edit is accepted.
export async function markEntitiesPushed(
  database: DesktopDatabase,
  deviceId: string,
  accepted: SyncPushResult['accepted'],
  pushedUpdatedAt: ReadonlyMap<string, string | null>,
): Promise<void> {
  for (const { entityType, entityId, syncVersion } of accepted) {
    const table = tableOf(entityType);
    const pushed: SqlValue = pushedUpdatedAt.get(keyOf(entityType, entityId)) ?? null;
    await database.execute(
      `UPDATE ${table} SET sync_version = $1, last_modified_device_id = $2, ` +
        `sync_dirty = CASE WHEN updated_at IS $3 THEN 0 ELSE sync_dirty END WHERE id = $4`,
      [syncVersion, deviceId.slice(0, MAX_ENTITY_ID_LENGTH), pushed, entityId],
    );
  }
}

export async function pushDirtyBatch(
  deviceId: string,
  engine: Pick<SyncDataOperations, 'pushEntities'>,
  batch: readonly SyncPushItem[],
  database: DesktopDatabase,
): Promise<{ rejected: string[]; pushed: number }> {
  if (batch.length === 0) return { rejected: [], pushed: 0 };
  const result = await engine.pushEntities([...batch]);
  const pushedUpdatedAt = new Map(
    batch.map((item) => [
      keyOf(item.entityType, item.entityId),
      textOrNull(item.payload.updated_at),
    ]),
  );
  await markEntitiesPushed(database, deviceId, result.accepted, pushedUpdatedAt);
  return { rejected: result.rejected, pushed: result.accepted.length };
}
