// Writing the entities pulled from the workspace into the local tables with
// the conflict rule: a local row that loses while it holds an unpushed edit
// of its own is first kept as a copy, so no edit is lost.
import { markSyncDirty, type DesktopDatabase } from '../../core/db';
import { looseText } from '../loose-text';
import type { SyncEntity, SyncEntityType } from '../sync-protocol-types';
import { conflictCopyId, resolveSyncConflict } from './conflict-rule';
import { canonicalSyncJson, tableOf } from './sync-columns';
import { upsertSyncedRow } from './synced-row';

// Rows that others point at go first, so that one page of the stream can
// bring a setlist entry together with the song or deck it names.
const APPLY_RANK: Record<SyncEntityType, number> = {
  song: 0,
  theme: 0,
  program: 0,
  media_item: 0,
  slide_deck: 0,
  program_entry: 1,
};

type Row = Record<string, unknown>;

const textOrNull = (value: unknown): string | null =>
  value === null || value === undefined ? null : looseText(value);

export async function applyRemoteEntities(
  database: DesktopDatabase,
  deviceId: string,
  entities: readonly SyncEntity[],
): Promise<number> {
  const ordered = entities
    .map((entity, at) => ({ entity, at }))
    .sort(
      (a, b) => APPLY_RANK[a.entity.entityType] - APPLY_RANK[b.entity.entityType] || a.at - b.at,
    )
    .map(({ entity }) => entity);
  let written = 0;
  for (const entity of ordered) {
    if (await applyOne(database, deviceId, entity)) written += 1;
  }
  return written;
}

async function applyOne(
  database: DesktopDatabase,
  deviceId: string,
  entity: SyncEntity,
): Promise<boolean> {
  // This computer's own push coming back.
  if (entity.originDeviceId === deviceId && !entity.isConflictCopy) return false;
  const table = tableOf(entity.entityType);
  const payload: Row = { ...entity.payload };
  if (entity.deletedAt !== null && !Object.hasOwn(payload, 'deleted_at')) {
    payload.deleted_at = entity.deletedAt;
  }
  const [local] = await database.select<Row>(`SELECT * FROM ${table} WHERE id = $1`, [
    entity.entityId,
  ]);
  if (local) {
    const localOrigin = textOrNull(local.last_modified_device_id);
    const outcome = resolveSyncConflict(
      {
        updatedAt: textOrNull(local.updated_at) ?? '',
        syncVersion: Number(local.sync_version ?? 0) || 0,
        deviceId: localOrigin ?? deviceId,
        deletedAt: textOrNull(local.deleted_at),
        payloadHash: canonicalSyncJson(local),
      },
      {
        updatedAt: entity.updatedAt,
        syncVersion: entity.syncVersion,
        deviceId: entity.originDeviceId,
        deletedAt: entity.deletedAt,
        payloadHash: canonicalSyncJson(payload),
      },
      { localDirty: Number(local.sync_dirty) === 1 },
    );
    if (outcome.winner === 'local') {
      // Keeping the workspace's version lets this row's next push be accepted.
      await database.execute(`UPDATE ${table} SET sync_version = $1 WHERE id = $2`, [
        entity.syncVersion,
        entity.entityId,
      ]);
      return false;
    }
    if (outcome.keepLocalConflictCopy) {
      const copyId = conflictCopyId(entity.entityId, entity.originDeviceId);
      await upsertSyncedRow(database, table, copyId, local, {
        syncVersion: 0,
        originDeviceId: localOrigin ?? deviceId,
        dirty: true,
      });
      await markSyncDirty(table, copyId, database);
    }
  }
  await upsertSyncedRow(database, table, entity.entityId, payload, {
    syncVersion: entity.syncVersion,
    originDeviceId: entity.originDeviceId,
    dirty: false,
  });
  return true;
}
