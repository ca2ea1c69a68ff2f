import { localizedBookName } from './localized-names';
import { WHOLE_CHAPTER, type ScriptureReference } from './scripture-reference';

/** "John 3", "John 3:16" or "John 3:16-18", with the book named in the translation's language. */
export function formatScriptureReference(
  reference: ScriptureReference,
  translation?: string | null,
): string {
  const head = `${localizedBookName(reference.book, translation)} ${reference.chapter}`;
  if (reference.verseEnd === WHOLE_CHAPTER) return head;
  if (reference.verseStart === reference.verseEnd) return `${head}:${reference.verseStart}`;
  return `${head}:${reference.verseStart}-${reference.verseEnd}`;
}
