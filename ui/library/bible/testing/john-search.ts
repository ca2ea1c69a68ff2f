// The search several Bible tests run against: the shipped KJV Gospel of John indexed
// into a real SQLite database made by the shipped migrations, answered through the
// search server function.
import { openMigratedDatabase } from '../../../core/db/testing/sqlite-database';
import { bibleSearchServerFn } from '../bible-search-fn';
import { createBibleTextIndex } from '../search';
import { onlyShippedBook, pageIndexBuilder } from './page-index-build';

export interface JohnSearch {
  search: ReturnType<typeof bibleSearchServerFn>;
  close(): void;
}

export function openJohnSearch(): JohnSearch {
  const db = openMigratedDatabase();
  const index = createBibleTextIndex({
    database: () => Promise.resolve(db.database),
    build: pageIndexBuilder(() => Promise.resolve(db.database), onlyShippedBook('kjv', 'jhn')),
    translations: ['kjv'],
  });
  return {
    search: bibleSearchServerFn((query, translation) => index.search(query, translation)),
    close: () => db.close(),
  };
}
