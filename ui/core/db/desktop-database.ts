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
let opened = false;
// The URL the open handle addresses its database by.
let openUrl = '';

export function getDesktopDatabase(): Promise<DesktopDatabase> {
  handle ??= openDesktopDatabase().then((database) => {
    opened = true;
    return database;
  });
  return handle;
}

/** Whether the page's database is open already, so a screen can skip a waiting frame. */
export function isDesktopDatabaseOpen(): boolean {
  return opened;
}

// Selects a page starts before its screens are loaded, so their answers are in
// when the screen that needs them asks. Each answer is handed out once, to the
// first select of the same statement and values, and every write through the
// handle drops the ones not taken yet: a later select always reads again.
const earlyReads = new Map<string, Promise<SqlRow[]>>();

function readKey(query: string, values: readonly SqlValue[]): string {
  return JSON.stringify([query, values]);
}

/** Starts a select now whose answer the first identical select takes. */
export function readEarly(query: string, values: readonly SqlValue[] = []): void {
  const key = readKey(query, values);
  if (earlyReads.has(key)) return;
  const answer = getDesktopDatabase().then(() => sqlSelect(openUrl, query, values));
  // One nobody takes must not surface as an unhandled rejection.
  answer.catch(() => undefined);
  earlyReads.set(key, answer);
}

function takeEarlyRead(query: string, values: readonly SqlValue[]): Promise<SqlRow[]> | null {
  if (earlyReads.size === 0) return null;
  const key = readKey(query, values);
  const answer = earlyReads.get(key);
  if (answer === undefined) return null;
  earlyReads.delete(key);
  return answer;
}

async function openDesktopDatabase(): Promise<DesktopDatabase> {
  if (!isDesktopShell()) throw new Error(OUTSIDE_DESKTOP_MESSAGE);
  const url = await invoke<string>('db_uri');
  await sqlLoad(url);
  openUrl = url;
  return {
    select: <Row extends SqlRow = SqlRow>(query: string, values: readonly SqlValue[] = []) =>
      (takeEarlyRead(query, values) as Promise<Row[]> | null) ?? sqlSelect<Row>(url, query, values),
    execute: async (query, values = []) => {
      earlyReads.clear();
      const [rowsAffected, lastInsertId] = await sqlExecute(url, query, values);
      return { rowsAffected, lastInsertId };
    },
  };
}
