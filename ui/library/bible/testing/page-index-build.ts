// An index builder for tests that run without the host: it writes what the host's build
// writes (each translation one run of row ids from 1, the English reference, integer
// chapter and verse; the runs, then the stamp, last) through the database handle it is
// given, from book files the test hands it. A book that answers null is skipped; a
// damaged one fails the build after the books before it are written.

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { DesktopDatabase } from '../../../core/db';
import { getMeta, setMeta } from '../../../core/db';
import { BIBLE_BOOKS } from '../books';
import type { BibleIndexBuilder, BuiltTranslationRun } from '../search/text-index';
import { SHIPPED_BIBLE_DIR } from './shipped-bible';

/** The raw text of one book file, or null when the test has none for it. */
export type IndexBookSource = (translation: string, slug: string) => Promise<string | null>;

function isVerseTriple(value: unknown): boolean {
  if (!Array.isArray(value) || value.length !== 3) return false;
  const [chapter, verse, text] = value as unknown[];
  return (
    Number.isInteger(chapter) &&
    (chapter as number) >= 1 &&
    Number.isInteger(verse) &&
    (verse as number) >= 1 &&
    typeof text === 'string'
  );
}

/**
 * Throws unless the text is a JSON array of [chapter, verse, text] triples; answers how
 * many there are.
 */
export function checkIndexBook(translation: string, slug: string, raw: string): number {
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    throw new Error(`The Bible text ${translation}/${slug} is damaged: it is not valid JSON.`);
  }
  if (!Array.isArray(parsed) || !parsed.every(isVerseTriple)) {
    throw new Error(`The Bible text ${translation}/${slug} is damaged: it is not a book file.`);
  }
  return parsed.length;
}

const INSERT_BOOK = `INSERT INTO bible_fts (rowid, text, translation, book, chapter, verse, reference)
SELECT $4 + key, value ->> 2, $2, $3, value ->> 0, value ->> 1,
  $5 || ' ' || (value ->> 0) || ':' || (value ->> 1)
FROM json_each($1)`;

export function pageIndexBuilder(
  database: () => Promise<DesktopDatabase>,
  loadBook: IndexBookSource,
): BibleIndexBuilder {
  return async (translations, stamp, onProgress) => {
    const db = await database();
    if ((await getMeta('bible_fts_bundle', db)) === stamp) return { built: false, runs: [] };
    const total = translations.length * BIBLE_BOOKS.length;
    await db.execute('DELETE FROM bible_fts');
    let nextRowid = 1;
    let done = 0;
    const runs: BuiltTranslationRun[] = [];
    for (const translation of translations) {
      const first = nextRowid;
      const files = await Promise.all(BIBLE_BOOKS.map((book) => loadBook(translation, book.slug)));
      for (const [b, book] of BIBLE_BOOKS.entries()) {
        const raw = files[b] ?? null;
        if (raw !== null) {
          const count = checkIndexBook(translation, book.slug, raw);
          await db.execute(INSERT_BOOK, [raw, translation, book.slug, nextRowid, book.name]);
          nextRowid += count;
        }
        done += 1;
        onProgress({ done, total });
      }
      if (nextRowid > first) runs.push({ translation, first, last: nextRowid - 1 });
    }
    await setMeta(
      'bible_fts_runs',
      JSON.stringify({ stamp, runs: runs.map((run) => [run.translation, run.first, run.last]) }),
      db,
    );
    await setMeta('bible_fts_bundle', stamp, db);
    return { built: true, runs };
  };
}

/** One shipped book file, and none of the others: an index small enough for any test. */
export function onlyShippedBook(translation: string, slug: string): IndexBookSource {
  return (asked, askedSlug) =>
    Promise.resolve(
      asked === translation && askedSlug === slug
        ? readFileSync(resolve(SHIPPED_BIBLE_DIR, translation, `${slug}.json`), 'utf8')
        : null,
    );
}
