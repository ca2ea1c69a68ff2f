// Repositories over a real migrated SQLite database, with the host's media
// path resolution replaced by a table of files that "exist". The latest opened
// are also what the server functions' `getRepositories` answers, as a page's
// screens and server functions work over one database.
import { setRepositoriesFactory } from '../../../core/db/repositories-slot';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../../core/db/testing/sqlite-database';
import { createDesktopRepositories, type DesktopRepositories } from '../desktop-repositories';

export const TEST_ORIGIN = 'http://localhost:17891';
export const MEDIA_ROOT = '/data/Quarn/media';

export interface TestRepositories {
  repos: DesktopRepositories;
  db: SqliteTestDatabase;
  /** Relative paths the stub host resolves; every other path is "Media file not found.". */
  files: Set<string>;
  resolveCalls: string[];
  /** Pictures written through the slide-image store, by media-relative path. */
  slideImageBytes: Map<string, Uint8Array>;
  close(): void;
}

/** Over an in-memory database unless `file` names one on disk. */
export function openTestRepositories(file?: string): TestRepositories {
  const db = openMigratedDatabase(file);
  const files = new Set<string>();
  const resolveCalls: string[] = [];
  const slideImageBytes = new Map<string, Uint8Array>();
  const repos = createDesktopRepositories({
    database: db.database,
    mediaOrigin: TEST_ORIGIN,
    resolveMediaPath: (relativePath) => {
      resolveCalls.push(relativePath);
      return files.has(relativePath)
        ? Promise.resolve(`${MEDIA_ROOT}/${relativePath}`)
        : Promise.reject('Media file not found.');
    },
    // Stands in for the host's save_slide_image, whose checks have host tests.
    writeSlideImage: (path, _mimeType, data) => {
      const relative = `slides/${path}`;
      slideImageBytes.set(relative, data);
      files.add(relative);
      return Promise.resolve(relative);
    },
  });
  setRepositoriesFactory(() => repos);
  return { repos, db, files, resolveCalls, slideImageBytes, close: () => db.close() };
}

/** One row of a table, for looking behind the repositories. */
export function rowOf(db: SqliteTestDatabase, table: string, id: string): Record<string, unknown> {
  return db.sqlite.prepare(`SELECT * FROM ${table} WHERE id = ?`).get(id) as Record<
    string,
    unknown
  >;
}

/** Puts every row of the table back to "already pushed". */
export function markAllSynced(db: SqliteTestDatabase, table: string): void {
  db.sqlite.prepare(`UPDATE ${table} SET sync_dirty = 0`).run();
}
