// Book names as Tagalog and Ilocano readers know them, keyed by book slug. A reference
// typed or shown with a Filipino translation uses these names.

import type { BibleBook } from './books';

// One row per book: a single name where Tagalog and Ilocano spell it alike, else
// the pair [Tagalog, Ilocano].
const FILIPINO_BOOK_NAMES: Readonly<Record<string, string | readonly [string, string]>> = {
  gen: ['Henesis', 'Genesis'],
  exo: 'Exodo',
  lev: 'Levitico',
  num: ['Mga Bilang', 'Bilang'],
  deu: 'Deuteronomio',
  jos: 'Josue',
  jud: ['Mga Hukom', 'Oc-ocom'],
  rut: 'Ruth',
  '1sa': '1 Samuel',
  '2sa': '2 Samuel',
  '1ki': ['1 Mga Hari', '1 Ar-ari'],
  '2ki': ['2 Mga Hari', '2 Ar-ari'],
  '1ch': ['1 Mga Cronica', '1 Cronica'],
  '2ch': ['2 Mga Cronica', '2 Cronica'],
  ezr: 'Ezra',
  neh: 'Nehemias',
  est: ['Esther', 'Ester'],
  job: 'Job',
  psa: ['Mga Awit', 'Dagiti Salmo'],
  pro: ['Mga Kawikaan', 'Dagiti Proverbio'],
  ecc: ['Ang Mangangaral', 'Eclesiastes'],
  sng: ['Awit ng mga Awit', 'Kanta ni Solomon'],
  isa: 'Isaias',
  jer: 'Jeremias',
  lam: ['Mga Dalamhati', 'Dagiti Lamentasion'],
  ezk: 'Ezekiel',
  dan: 'Daniel',
  hos: 'Hosea',
  jol: 'Joel',
  amo: 'Amos',
  oba: 'Obadias',
  jon: 'Jonas',
  mic: 'Miqueas',
  nam: 'Nahum',
  hab: 'Habakkuk',
  zep: ['Sofonias', 'Zefanias'],
  hag: 'Hagai',
  zec: 'Zacarias',
  mal: 'Malakias',
  mat: 'Mateo',
  mrk: 'Marcos',
  luk: 'Lucas',
  jhn: 'Juan',
  act: ['Mga Gawa', 'Dagiti Aramid'],
  rom: 'Roma',
  '1co': '1 Corinto',
  '2co': '2 Corinto',
  gal: 'Galacia',
  eph: 'Efeso',
  php: 'Filipos',
  col: 'Colosas',
  '1th': '1 Tesalonica',
  '2th': '2 Tesalonica',
  '1ti': '1 Timoteo',
  '2ti': '2 Timoteo',
  tit: 'Tito',
  phm: 'Filemon',
  heb: 'Hebreo',
  jas: 'Santiago',
  '1pe': '1 Pedro',
  '2pe': '2 Pedro',
  '1jn': '1 Juan',
  '2jn': '2 Juan',
  '3jn': '3 Juan',
  jde: 'Judas',
  rev: ['Pahayag', 'Revelasion'],
};

function namesIn(language: 0 | 1): Readonly<Record<string, string>> {
  const names = Object.entries(FILIPINO_BOOK_NAMES).map(([slug, name]) => [
    slug,
    typeof name === 'string' ? name : name[language],
  ]);
  return Object.freeze(Object.fromEntries(names) as Record<string, string>);
}

export const TAGALOG_BOOK_NAMES = namesIn(0);
export const ILOCANO_BOOK_NAMES = namesIn(1);

// The language of a translation decides its book names, whether or not its text ships.
const TAGALOG_TRANSLATIONS: readonly string[] = ['asnd', 'mbb', 'adb', 'abab', 'tglulb'];
const ILOCANO_TRANSLATIONS: readonly string[] = ['ripv', 'iloulb'];

/** The localized name table of a translation, or null for one with English names. */
export function localizedNameTable(
  translation: string | null | undefined,
): Readonly<Record<string, string>> | null {
  if (translation === null || translation === undefined) return null;
  if (TAGALOG_TRANSLATIONS.includes(translation)) return TAGALOG_BOOK_NAMES;
  if (ILOCANO_TRANSLATIONS.includes(translation)) return ILOCANO_BOOK_NAMES;
  return null;
}

export function isFilipinoTranslation(translation: string | null | undefined): boolean {
  return localizedNameTable(translation) !== null;
}

/** The book's name in the translation's language; English when there is none. */
export function localizedBookName(book: BibleBook, translation?: string | null): string {
  const table = localizedNameTable(translation);
  if (table !== null && Object.hasOwn(table, book.slug)) return table[book.slug] ?? book.name;
  return book.name;
}
