// The SQL plug-in's operations. Values are bound by position as $1..$n.
import { invoke } from './client';

export type SqlValue = string | number | null;
export type SqlRow = Record<string, unknown>;

// Opens (creating and migrating when needed) the database of a URL; answers
// the URL the later calls address it by.
export function sqlLoad(db: string): Promise<string> {
  return invoke<string>('plugin:sql|load', { db });
}

export function sqlSelect<Row extends SqlRow = SqlRow>(
  db: string,
  query: string,
  values: readonly SqlValue[] = [],
): Promise<Row[]> {
  return invoke<Row[]>('plugin:sql|select', { db, query, values });
}

// Answers [rows affected, last insert id].
export function sqlExecute(
  db: string,
  query: string,
  values: readonly SqlValue[] = [],
): Promise<[number, number]> {
  return invoke<[number, number]>('plugin:sql|execute', { db, query, values });
}

// Closes one database, or every database this window loaded when db is left out.
export function sqlClose(db?: string): Promise<boolean> {
  return invoke<boolean>('plugin:sql|close', db === undefined ? {} : { db });
}
