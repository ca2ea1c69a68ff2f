// Marking a row of a synced table so the next sync pushes it.
import { getDesktopDatabase, type DesktopDatabase } from './desktop-database';

export const SYNCED_TABLES = [
  'songs',
  'themes',
  'programs',
  'program_entries',
  'media_items',
  'slide_decks',
] as const;

export type SyncedTable = (typeof SYNCED_TABLES)[number];

const SYNC_ID_PATTERN = /^[a-zA-Z0-9_-]{1,64}$/;

function isSyncedTable(table: string): table is SyncedTable {
  return (SYNCED_TABLES as readonly string[]).includes(table);
}

// An id of any other form is ignored without a word: such a row was never
// made by us, so there is nothing to push.
export async function markSyncDirty(
  table: SyncedTable,
  id: string,
  database?: DesktopDatabase,
): Promise<void> {
  // The table name goes into the statement text, so it must be one of ours
  // even when a caller got around the type.
  if (!isSyncedTable(table))
    throw new Error(`markSyncDirty: "${String(table)}" is not a synced table.`);
  if (typeof id !== 'string' || !SYNC_ID_PATTERN.test(id)) return;
  const db = database ?? (await getDesktopDatabase());
  await db.execute(`UPDATE ${table} SET sync_dirty = 1 WHERE id = $1`, [id]);
}
