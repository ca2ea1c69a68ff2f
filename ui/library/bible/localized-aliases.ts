// Folded forms of the Tagalog and Ilocano book names, so "mga awit", "1 Mga Hari" or just
// "Hari" find their book when the reference is typed for a Filipino translation.

import { BIBLE_BOOKS } from './books';
import { localizedNameTable } from './localized-names';

const NO_ALIASES: ReadonlyMap<string, string> = new Map();

// Common short forms that the name rules below would not give (or would give to the
// wrong book: "Awit" alone means the Song of Songs, not the Psalms).
const FIXED_ALIASES: readonly (readonly [string, string])[] = [
  ['mgaawit', 'psa'],
  ['awit', 'sng'],
  ['salmo', 'psa'],
  ['dagitisalmo', 'psa'],
];

const built = new Map<Readonly<Record<string, string>>, ReadonlyMap<string, string>>();

function fold(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9]/g, '');
}

function buildAliases(names: Readonly<Record<string, string>>): ReadonlyMap<string, string> {
  const wholeNames = new Map<string, string>();
  const lastWords = new Map<string, string>();
  for (const book of BIBLE_BOOKS) {
    if (!Object.hasOwn(names, book.slug)) continue;
    const name = names[book.slug] ?? '';
    wholeNames.set(fold(name), book.slug);
    const words = name.trim().split(/\s+/);
    const last = fold(words[words.length - 1] ?? '');
    if (words.length > 1 && last.length >= 2) lastWords.set(last, book.slug);
  }
  // A shared last word goes to the latest book that ends with it ("hari" is 2 Kings), but
  // it never hides a book whose whole name is that word: "Juan" is John, not 3 John.
  const aliases = new Map([...lastWords, ...wholeNames]);
  for (const [key, slug] of FIXED_ALIASES) aliases.set(key, slug);
  return aliases;
}

/** Folded localized name → slug for a Tagalog or Ilocano translation; empty otherwise. */
export function localizedBookAliases(translation?: string | null): ReadonlyMap<string, string> {
  const names = localizedNameTable(translation);
  if (names === null) return NO_ALIASES;
  let aliases = built.get(names);
  if (aliases === undefined) {
    aliases = buildAliases(names);
    built.set(names, aliases);
  }
  return aliases;
}
