// A DesktopDatabase over a real SQLite file with the program's own
// migrations, for repository tests that run under Node instead of the shell.
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import Database from 'better-sqlite3';
import type { DesktopDatabase, SqlValue } from '../desktop-database';

export const MIGRATIONS_DIR = resolve(import.meta.dirname, '../../../../migrations');

export interface SqliteTestDatabase {
  database: DesktopDatabase;
  // The raw connection, for arranging rows and looking behind the handle.
  sqlite: Database.Database;
  close(): void;
}

export function migrationFiles(): string[] {
  return readdirSync(MIGRATIONS_DIR)
    .filter((name) => name.endsWith('.sql'))
    .sort();
}

// The shell binds $1..$n by name; better-sqlite3 takes the same names as keys.
function bindings(values: readonly SqlValue[]): Record<string, SqlValue>[] {
  if (values.length === 0) return [];
  return [Object.fromEntries(values.map((value, index) => [String(index + 1), value]))];
}

// Like the shell, a failing statement rejects with the database's message text.
function run<T>(statement: () => T): Promise<T> {
  try {
    return Promise.resolve(statement());
  } catch (error) {
    return Promise.reject(error instanceof Error ? error.message : String(error));
  }
}

export function openMigratedDatabase(file = ':memory:'): SqliteTestDatabase {
  const sqlite = new Database(file);
  sqlite.pragma('foreign_keys = ON');
  // Applied as the shipped text (CRLF included), in file-name order.
  for (const name of migrationFiles()) {
    sqlite.exec(readFileSync(resolve(MIGRATIONS_DIR, name), 'utf8'));
  }
  return { database: sqliteDesktopDatabase(sqlite), sqlite, close: () => sqlite.close() };
}

/** The handle the repositories take, over an open connection (a host-made file too). */
export function sqliteDesktopDatabase(sqlite: Database.Database): DesktopDatabase {
  return {
    select: <Row>(query: string, values: readonly SqlValue[] = []) =>
      run(() => sqlite.prepare(query).all(...bindings(values)) as Row[]),
    execute: (query, values = []) =>
      run(() => {
        const info = sqlite.prepare(query).run(...bindings(values));
        return { rowsAffected: info.changes, lastInsertId: Number(info.lastInsertRowid) };
      }),
  };
}
