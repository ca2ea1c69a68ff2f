// Reads the Bible data files the build packs into the host, straight from the shared data
// folder beside the repository, so tests see the very text the program ships.

import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { BibleBookFile } from '../book-file';

// This folder is ui/library/bible/testing; the data folder sits beside the repository.
const REPOSITORY_ROOT = resolve(import.meta.dirname, '../../../..');
export const SHIPPED_BIBLE_DIR = resolve(REPOSITORY_ROOT, '../shared/bible');

export function readShippedBook(translation: string, slug: string): BibleBookFile {
  const path = resolve(SHIPPED_BIBLE_DIR, translation, `${slug}.json`);
  if (!existsSync(path)) {
    throw new Error(`Bible data file ${path} is missing: the shared Bible folder must be present`);
  }
  return JSON.parse(readFileSync(path, 'utf8')) as BibleBookFile;
}
