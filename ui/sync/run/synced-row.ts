// Writing one synced row from a payload: only the table's payload columns,
// each checked, plus this computer's bookkeeping marks. Table and column names
// in the statement are ours (from the fixed lists and the table's own
// schema), never the payload's; values are always bound.
import type { DesktopDatabase, SqlValue, SyncedTable } from '../../core/db';
import {
  INVALID_ENTITY_ID,
  isValidEntityId,
  MAX_ENTITY_ID_LENGTH,
  normalizeSyncValue,
  SYNC_PAYLOAD_COLUMNS,
} from './sync-columns';

export interface SyncedRowMarks {
  syncVersion: number;
  originDeviceId: string | null;
  dirty: boolean;
}

// The columns each table really has, learned once per database handle (one
// per page) so an older schema simply drops what it cannot hold.
const knownColumns = new WeakMap<DesktopDatabase, Map<SyncedTable, Promise<Set<string>>>>();

export function tableColumns(database: DesktopDatabase, table: SyncedTable): Promise<Set<string>> {
  let tables = knownColumns.get(database);
  if (!tables) {
    tables = new Map();
    knownColumns.set(database, tables);
  }
  let columns = tables.get(table);
  if (!columns) {
    columns = database
      .select<{ name: string }>(`PRAGMA table_info(${table})`)
      .then((rows) => new Set(rows.map((row) => row.name)));
    // A failed read is not remembered: the next write asks again.
    columns.catch(() => tables.delete(table));
    tables.set(table, columns);
  }
  return columns;
}

export async function upsertSyncedRow(
  database: DesktopDatabase,
  table: SyncedTable,
  entityId: string,
  payload: Record<string, unknown>,
  marks: SyncedRowMarks,
): Promise<void> {
  if (!isValidEntityId(entityId)) throw new Error(INVALID_ENTITY_ID);
  const values = new Map<string, SqlValue>();
  for (const column of SYNC_PAYLOAD_COLUMNS[table]) {
    if (column === 'id' || !Object.hasOwn(payload, column)) continue;
    values.set(column, normalizeSyncValue(column, payload[column], entityId));
  }
  values.set('sync_version', marks.syncVersion);
  values.set(
    'last_modified_device_id',
    marks.originDeviceId?.slice(0, MAX_ENTITY_ID_LENGTH) ?? null,
  );
  values.set('sync_dirty', marks.dirty ? 1 : 0);

  const existing = await tableColumns(database, table);
  const columns = ['id', ...[...values.keys()].filter((column) => existing.has(column))];
  const bound = [entityId, ...columns.slice(1).map((column) => values.get(column) ?? null)];
  const written = columns.slice(1);
  // Update first: SQLite checks NOT NULL on the row an upsert would insert
  // before it sees the conflict, so a payload without, say, lyrics could never
  // update an existing song through INSERT … ON CONFLICT.
  const { rowsAffected } = await database.execute(
    `UPDATE ${table} SET ${written.map((column, at) => `${column} = $${at + 2}`).join(', ')} WHERE id = $1`,
    bound,
  );
  if (rowsAffected > 0) return;
  await database.execute(
    `INSERT INTO ${table} (${columns.join(', ')}) VALUES (${columns.map((_, at) => `$${at + 1}`).join(', ')})`,
    bound,
  );
}
