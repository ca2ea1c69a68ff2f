// The book files that the build packs into the host, checked against the books table the
// UI relies on: a file with a missing or extra chapter would break stepping and fitting.

import { readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { BIBLE_BOOKS } from './books';
import { SHIPPED_BIBLE_DIR, readShippedBook } from './testing/shipped-bible';
import { OFFLINE_BIBLE_TRANSLATIONS } from './translations';

function folderFiles(translation: string): string[] {
  try {
    return readdirSync(resolve(SHIPPED_BIBLE_DIR, translation)).sort();
  } catch {
    throw new Error(
      `Bible data folder ${resolve(SHIPPED_BIBLE_DIR, translation)} is missing: ` +
        'every offline translation must ship its book files',
    );
  }
}

describe.each(OFFLINE_BIBLE_TRANSLATIONS)('shipped text of %s', (translation) => {
  it('has one file per book, each holding exactly the chapters of the books table', () => {
    const expectedFiles = BIBLE_BOOKS.map((book) => `${book.slug}.json`).sort();
    expect(folderFiles(translation)).toEqual(expectedFiles);

    const wrong: string[] = [];
    for (const book of BIBLE_BOOKS) {
      const file = readShippedBook(translation, book.slug);
      const chapters = new Set(file.map(([chapter]) => chapter));
      const complete = chapters.size === book.chapters && Math.max(...chapters) === book.chapters;
      if (!complete || Math.min(...chapters) !== 1) {
        wrong.push(`${book.slug}: ${chapters.size} chapters, the table says ${book.chapters}`);
      }
      for (const [chapter, verse, text] of file) {
        if (!Number.isInteger(verse) || verse < 1 || typeof text !== 'string' || text === '') {
          wrong.push(`${book.slug} ${chapter}:${verse} is not a verse`);
          break;
        }
      }
    }
    expect(wrong).toEqual([]);
  });
});
