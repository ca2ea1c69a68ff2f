import { describe, expect, it } from 'vitest';
import { BIBLE_BOOKS, findBibleBook } from './books';
import { formatScriptureReference } from './reference-format';
import { parseLooseScriptureReference, parseScriptureReference } from './reference-parse';
import { WHOLE_CHAPTER, type ScriptureReference } from './scripture-reference';

// "jhn 3:16-18", or "psa 23" for a whole chapter, or null.
function brief(reference: ScriptureReference | null): string | null {
  if (reference === null) return null;
  const { book, chapter, verseStart, verseEnd } = reference;
  if (verseEnd === WHOLE_CHAPTER) return `${book.slug} ${chapter}${verseStart === 1 ? '' : '?'}`;
  return `${book.slug} ${chapter}:${verseStart}-${verseEnd}`;
}

it('marks a whole chapter with the largest exactly representable integer', () => {
  expect(WHOLE_CHAPTER).toBe(9007199254740991);
});

describe('parsing references', () => {
  // text, translation, strict result, lenient result
  const cases: [string, string | undefined, string | null, string | null][] = [
    ['John 3:16', undefined, 'jhn 3:16-16', 'jhn 3:16-16'],
    ['  john 3:16  ', undefined, 'jhn 3:16-16', 'jhn 3:16-16'],
    ['jn 3:16-18', undefined, 'jhn 3:16-18', 'jhn 3:16-18'],
    ['John 3:16 – 18', undefined, 'jhn 3:16-18', 'jhn 3:16-18'],
    ['John 3:16—18', undefined, null, 'jhn 3:16-18'],
    ['Ps 23', undefined, 'psa 23', 'psa 23'],
    ['PSALM 119:176', undefined, 'psa 119:176-176', 'psa 119:176-176'],
    ['Song of Solomon 2', undefined, 'sng 2', 'sng 2'],
    ['1 Cor 13', undefined, '1co 13', '1co 13'],
    ['1Cor 13:4', undefined, '1co 13:4-4', '1co 13:4-4'],
    ['2 John 1', undefined, '2jn 1', '2jn 1'],
    ['Jude 1:3', undefined, 'jde 1:3-3', 'jde 1:3-3'],
    ['1cor13', undefined, null, null],
    ['', undefined, null, null],
    ['   ', undefined, null, null],
    ['John', undefined, null, null],
    ['3:16', undefined, null, null],
    ['John 22', undefined, null, null],
    ['John 0:1', undefined, null, null],
    ['John 3:0', undefined, null, null],
    ['Obadiah 2', undefined, null, null],
    ['John 3:18-16', undefined, 'jhn 3:18-16', 'jhn 3:18-16'],
    ['Hezekiah 1:1', undefined, null, null],
    ['constructor 1', undefined, null, null],
    // The lenient form reads what the strict one refuses.
    ['1 Cor 13 4 7', undefined, null, '1co 13:4-7'],
    ['Gen. 1.1', undefined, null, 'gen 1'],
    ['John 3 16', undefined, null, 'jhn 3:16-16'],
    ['John:3:16:18:20', undefined, null, 'jhn 3:16-18'],
    ['Song of Solomon 2:3', undefined, 'sng 2:3-3', 'sng 2:3-3'],
    ['1 Thess 4 16a', undefined, null, '1th 4:16-16'],
    ['John 3 x', undefined, null, null],
    ['John 3 0', undefined, null, null],
    ['John 30 1', undefined, null, null],
    ['Rev 22:21 end', undefined, null, null],
    // Verse numbers with more digits than a number holds exactly.
    ['John 3:99999999999999999999916-18', undefined, null, null],
    ['John 3:16-9007199254740993', undefined, null, null],
    ['John 3 9007199254740993', undefined, null, null],
    // Tagalog and Ilocano names apply only with a translation of that language.
    ['Mga Awit 23', 'tglulb', 'psa 23', 'psa 23'],
    ['Awit 2', 'tglulb', 'sng 2', 'sng 2'],
    ['awitngmgaawit 2', 'tglulb', 'sng 2', 'sng 2'],
    ['Awit ng mga Awit 2', 'tglulb', null, null],
    ['Juan 3:16', 'tglulb', 'jhn 3:16-16', 'jhn 3:16-16'],
    ['Juan 3:16', undefined, null, null],
    ['Juan 3:16', 'kjv', null, null],
    ['1 Mga Hari 3', 'adb', '1ki 3', '1ki 3'],
    ['Ang Mangangaral 3:1-8', 'abab', 'ecc 3:1-8', 'ecc 3:1-8'],
    ['Hari 3', 'adb', '2ki 3', '2ki 3'],
    ['Dagiti Salmo 23:1', 'ripv', 'psa 23:1-1', 'psa 23:1-1'],
    ['John 3:16', 'tglulb', 'jhn 3:16-16', 'jhn 3:16-16'],
  ];

  it.each(cases)('%j (%s): strict %j, lenient %j', (text, translation, strict, lenient) => {
    expect(brief(parseScriptureReference(text, translation))).toBe(strict);
    expect(brief(parseLooseScriptureReference(text, translation))).toBe(lenient);
  });

  it('never throws, whatever arrives', () => {
    const odd = [
      '\u0000',
      '1 '.repeat(5000),
      `${'a'.repeat(20000)}!`,
      '::--',
      '–',
      '9'.repeat(400),
    ];
    for (const text of odd) {
      expect(() => parseLooseScriptureReference(text, 'tglulb')).not.toThrow();
    }
  });

  // A pattern that backtracks on such input takes seconds here (and hangs on longer
  // runs); the linear one answers at once.
  it('answers null for long runs of letters that almost match', () => {
    const text = `${'a'.repeat(50000)} ${'b'.repeat(50000)} x`;
    expect(parseScriptureReference(text)).toBeNull();
  });
});

describe('formatScriptureReference', () => {
  function reference(slug: string, chapter: number, start: number, end: number) {
    const book = findBibleBook(slug);
    if (book === null) throw new Error(`no book ${slug}`);
    return { book, chapter, verseStart: start, verseEnd: end };
  }

  it.each([
    [reference('jhn', 3, 16, 16), undefined, 'John 3:16'],
    [reference('jhn', 3, 16, 18), undefined, 'John 3:16-18'],
    [reference('psa', 23, 1, WHOLE_CHAPTER), undefined, 'Psalms 23'],
    [reference('sng', 2, 1, WHOLE_CHAPTER), 'kjv', 'Song of Solomon 2'],
    [reference('jhn', 3, 16, 16), 'tglulb', 'Juan 3:16'],
    [reference('psa', 23, 1, 6), 'adb', 'Mga Awit 23:1-6'],
    [reference('psa', 23, 1, 6), 'iloulb', 'Dagiti Salmo 23:1-6'],
    [reference('jhn', 3, 18, 16), undefined, 'John 3:18-16'],
  ])('%# formats as %j with %j', (value, translation, text) => {
    expect(formatScriptureReference(value, translation)).toBe(text);
  });

  it.each([
    ['John 3:16', undefined],
    ['1 Corinthians 13:4-7', undefined],
    ['Psalms 23', undefined],
    ['Song of Solomon 2', 'web'],
    ['Juan 3:16', 'tglulb'],
    ['Mga Awit 23', 'adb'],
    ['Kanta ni Solomon 2', 'ripv'],
    ['1 Ar-ari 8:1-11', 'iloulb'],
    ['Ang Mangangaral 3:1-8', 'abab'],
  ])('%j reads back unchanged with %j', (text, translation) => {
    const parsed = parseLooseScriptureReference(text, translation);
    expect(parsed).not.toBeNull();
    expect(formatScriptureReference(parsed as ScriptureReference, translation)).toBe(text);
  });

  it('round-trips every book, English and localized, through the lenient parser', () => {
    for (const translation of [undefined, 'tglulb', 'iloulb']) {
      for (const { slug } of BIBLE_BOOKS) {
        const text = formatScriptureReference(reference(slug, 1, 2, 3), translation);
        const parsed = parseLooseScriptureReference(text, translation);
        // "Awit ng mga Awit" has four words, more than a typed book name may have; it is
        // typed as "Awit" instead.
        const expected = text.startsWith('Awit ng mga Awit') ? undefined : slug;
        expect({ text, slug: parsed?.book.slug }).toEqual({ text, slug: expected });
      }
    }
  });
});
