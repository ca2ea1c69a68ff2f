// Book files as the index reads them: the raw JSON text, which goes to the database as
// one value, and a check that it is a book file at all. A file that cannot be fetched is
// skipped (the index is built from what the program has); a file that arrives damaged
// fails the build, so a stamp is never written over an index missing part of a book.

/** The raw text of one book file, or null when it cannot be fetched. */
export type IndexBookSource = (translation: string, slug: string) => Promise<string | null>;

/** Fetches a book file from the page's own origin, as the program packs them. */
export const fetchIndexBook: IndexBookSource = async (translation, slug) => {
  let response: Response;
  try {
    response = await fetch(`/bible/${translation}/${slug}.json`, { credentials: 'same-origin' });
  } catch {
    return null;
  }
  if (!response.ok) return null;
  return response.text();
};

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
