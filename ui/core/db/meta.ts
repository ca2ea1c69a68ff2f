// The meta key/value store.
import { getDesktopDatabase, type DesktopDatabase } from './desktop-database';
import type { MetaKey } from './meta-keys';

// The page's handle unless a caller brings its own (repositories do).
async function handleOr(database?: DesktopDatabase): Promise<DesktopDatabase> {
  return database ?? (await getDesktopDatabase());
}

export async function getMeta(key: MetaKey, database?: DesktopDatabase): Promise<string | null> {
  const db = await handleOr(database);
  const rows = await db.select<{ value: unknown }>(
    'SELECT value FROM meta WHERE key = $1 LIMIT 1',
    [key],
  );
  const value = rows[0]?.value;
  if (typeof value === 'string') return value;
  // The column is TEXT, but SQLite keeps whatever type was written.
  return typeof value === 'number' ? String(value) : null;
}

export async function setMeta(
  key: MetaKey,
  value: string,
  database?: DesktopDatabase,
): Promise<void> {
  const db = await handleOr(database);
  await db.execute(
    'INSERT INTO meta (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
    [key, value],
  );
}
