// The index build as the program runs it: the host reads the book files it packs and
// writes the table on a database connection of its own, so the texts never travel to the
// page and the window's database handle stays free for the operator's work. The host
// tells every window how far it has come.

import { invoke, listen } from '../../../core/shell';
import { BIBLE_BOOKS } from '../books';
import type { BibleIndexBuilder, BibleIndexProgress, BuiltBibleIndex } from './text-index';

/** The host's command, and the app event it reports progress with. */
export const BUILD_BIBLE_INDEX_COMMAND = 'build_bible_index';
export const BIBLE_INDEX_PROGRESS_EVENT = 'quarn-bible-index';

function isProgress(value: unknown): value is BibleIndexProgress {
  if (typeof value !== 'object' || value === null) return false;
  const { done, total } = value as Record<string, unknown>;
  return typeof done === 'number' && typeof total === 'number';
}

export const hostIndexBuilder: BibleIndexBuilder = async (translations, stamp, onProgress) => {
  const unlisten = await listen<unknown>(BIBLE_INDEX_PROGRESS_EVENT, (event) => {
    if (isProgress(event.payload)) onProgress(event.payload);
  });
  try {
    return await invoke<BuiltBibleIndex>(BUILD_BIBLE_INDEX_COMMAND, {
      translations: [...translations],
      books: BIBLE_BOOKS.map((book) => [book.slug, book.name]),
      stamp,
    });
  } finally {
    await unlisten();
  }
};
