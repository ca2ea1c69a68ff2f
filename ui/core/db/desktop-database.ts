// The page's one database handle. Every query of the program runs through it,
// each call one statement committed on its own.
import { invoke, isDesktopShell, sqlExecute, sqlLoad, sqlSelect } from '../shell';
import type { SqlRow, SqlValue } from '../shell';

export type { SqlRow, SqlValue };

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

export interface DesktopDatabase {
  // Positional parameters are written $1, $2, … in the query text.
  select<Row extends SqlRow = SqlRow>(query: string, values?: readonly SqlValue[]): Promise<Row[]>;
  execute(query: string, values?: readonly SqlValue[]): Promise<ExecuteResult>;
}

export const OUTSIDE_DESKTOP_MESSAGE =
  'The local database is only available inside the Quarn desktop app.';

// Kept for the page's life, also when it failed: a window opens its database
// once, and only a reload tries again.
let handle: Promise<DesktopDatabase> | null = null;

export function getDesktopDatabase(): Promise<DesktopDatabase> {
  handle ??= openDesktopDatabase();
  return handle;
}

async function openDesktopDatabase(): Promise<DesktopDatabase> {
  if (!isDesktopShell()) throw new Error(OUTSIDE_DESKTOP_MESSAGE);
  const url = await invoke<string>('db_uri');
  await sqlLoad(url);
  return {
    select: <Row extends SqlRow = SqlRow>(query: string, values: readonly SqlValue[] = []) =>
      sqlSelect<Row>(url, query, values),
    execute: async (query, values = []) => {
      const [rowsAffected, lastInsertId] = await sqlExecute(url, query, values);
      return { rowsAffected, lastInsertId };
    },
  };
}
