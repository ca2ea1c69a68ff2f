// Reading what the backend answers about synced entities: rows of the entity
// stream and the push procedure's verdicts. A row or verdict of a shape we
// cannot use is dropped, never guessed at.
import { looseText } from '../loose-text';
import {
  SYNC_ENTITY_TYPES,
  type SyncEntity,
  type SyncEntityType,
  type SyncPushResult,
} from '../sync-protocol-types';

// The columns every entity read asks for, in this order.
export const ENTITY_COLUMNS = [
  'entity_type',
  'entity_id',
  'payload',
  'sync_version',
  'updated_at',
  'server_updated_at',
  'deleted_at',
  'origin_device_id',
  'is_conflict_copy',
  'conflict_of_entity_id',
] as const;

export function asRecord(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

export function isSyncEntityType(value: unknown): value is SyncEntityType {
  return typeof value === 'string' && (SYNC_ENTITY_TYPES as readonly string[]).includes(value);
}

function asText(value: unknown): string {
  return value === null || value === undefined ? '' : looseText(value);
}

function textOrNull(value: unknown): string | null {
  return value === null || value === undefined ? null : looseText(value);
}

export function readSyncEntity(value: unknown): SyncEntity | null {
  const row = asRecord(value);
  if (!row || !isSyncEntityType(row.entity_type)) return null;
  const payload = asRecord(row.payload);
  if (!payload) return null;
  const version = Number(row.sync_version ?? 0);
  const updatedAt = asText(row.updated_at);
  const serverUpdatedAt =
    row.server_updated_at == null ? updatedAt : looseText(row.server_updated_at);
  return {
    entityType: row.entity_type,
    entityId: asText(row.entity_id),
    payload,
    syncVersion: Number.isFinite(version) ? version : 0,
    updatedAt,
    serverUpdatedAt,
    deletedAt: textOrNull(row.deleted_at),
    originDeviceId: asText(row.origin_device_id),
    isConflictCopy: Boolean(row.is_conflict_copy),
    conflictOfEntityId: textOrNull(row.conflict_of_entity_id),
  };
}

// The readable entities of one answer; anything but a list reads as none.
export function readSyncEntities(value: unknown): SyncEntity[] {
  if (!Array.isArray(value)) return [];
  return value.map(readSyncEntity).filter((entity): entity is SyncEntity => entity !== null);
}

function list(value: unknown): Record<string, unknown>[] {
  if (!Array.isArray(value)) return [];
  return value.map(asRecord).filter((item): item is Record<string, unknown> => item !== null);
}

const has = (item: Record<string, unknown>, key: string) =>
  item[key] !== undefined && item[key] !== null;

export function readPushResult(value: unknown): SyncPushResult {
  const answer = asRecord(value) ?? {};
  return {
    accepted: list(answer.accepted)
      .filter(
        (item) =>
          has(item, 'entity_id') && has(item, 'sync_version') && isSyncEntityType(item.entity_type),
      )
      .map((item) => ({
        entityType: item.entity_type as SyncEntityType,
        entityId: looseText(item.entity_id),
        syncVersion: Number(item.sync_version),
      })),
    rejected: list(answer.rejected)
      .filter((item) => has(item, 'entity_id'))
      .map((item) => looseText(item.entity_id)),
    skipped: list(answer.skipped)
      .filter((item) => has(item, 'entity_id'))
      .map((item) => ({
        entityId: looseText(item.entity_id),
        reason: has(item, 'reason') ? looseText(item.reason) : 'invalid_row',
      })),
  };
}
