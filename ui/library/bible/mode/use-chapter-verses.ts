// The chapter of the reference being typed, loaded from the offline book file and
// listed verse by verse beside the preview.

import { useEffect, useState } from 'react';
import { loadOfflineBibleBook } from '../book-loading';
import type { ScriptureReference } from '../scripture-reference';
import type { ChapterVerse } from './verse-list';

export function useChapterVerses(
  translation: string,
  parsed: Pick<ScriptureReference, 'book' | 'chapter'> | null,
): ChapterVerse[] {
  const chapterKey = parsed === null ? '' : `${translation}/${parsed.book.slug}/${parsed.chapter}`;
  const [loadedChapter, setLoadedChapter] = useState<{
    key: string;
    verses: ChapterVerse[];
  } | null>(null);
  useEffect(() => {
    if (chapterKey === '') return;
    const [id = '', slug = '', chapterText = ''] = chapterKey.split('/');
    const chapter = Number(chapterText);
    let current = true;
    loadOfflineBibleBook(id, slug).then(
      (file) => {
        if (!current) return;
        setLoadedChapter({
          key: chapterKey,
          verses: file.filter(([c]) => c === chapter).map(([, verse, text]) => ({ verse, text })),
        });
      },
      () => {
        if (current) setLoadedChapter({ key: chapterKey, verses: [] });
      },
    );
    return () => {
      current = false;
    };
  }, [chapterKey]);
  return loadedChapter !== null && loadedChapter.key === chapterKey ? loadedChapter.verses : [];
}
