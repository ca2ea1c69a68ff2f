import { describe, expect, it } from 'vitest';
import { DEFAULT_THEME_LOOK } from '../themes/theme-look';
import { parseBibleLive, serializeBibleLive, withoutBlank, type BibleLive } from './bible-live';

const LYRICS = 'John 3:16 · BSB\n16 For God so loved the world';

const STORED = {
  translation: 'bsb',
  bookSlug: 'jhn',
  chapter: 3,
  verse: 16,
  verseEnd: 16,
  reference: 'John 3:16',
  title: 'John 3:16 (BSB)',
  lyrics: LYRICS,
  slideCount: 2,
  slideIndex: 1,
  referenceOnly: false,
  refPosition: 'top',
};

const PARSED: BibleLive = { ...STORED, refPosition: 'top' };

function reading(patch: Record<string, unknown>): BibleLive | null {
  return parseBibleLive({ ...STORED, ...patch });
}

describe('parseBibleLive: required fields', () => {
  it('reads a complete passage', () => {
    expect(parseBibleLive(STORED)).toEqual(PARSED);
  });

  it.each([
    ['not an object', null],
    ['a list', [STORED]],
    ['a JSON text', JSON.stringify(STORED)],
  ])('answers null for %s', (_name, value) => {
    expect(parseBibleLive(value)).toBeNull();
  });

  // field, value that fails it
  const refused: [string, unknown][] = [
    ['translation', undefined],
    ['translation', ''],
    ['translation', 'xyz'],
    ['translation', 'abcdefghijklm'],
    ['bookSlug', '   '],
    ['bookSlug', 'abcdefghi'],
    ['bookSlug', 7],
    ['chapter', 0],
    ['chapter', 201],
    ['chapter', 3.5],
    ['chapter', '3'],
    ['verse', 0],
    ['verse', 201],
    ['verseEnd', 15],
    ['verseEnd', 201],
    ['reference', ' '],
    ['reference', 'x'.repeat(121)],
    ['title', ''],
    ['title', 'x'.repeat(201)],
    ['lyrics', ''],
    ['lyrics', 'x'.repeat(20_001)],
    ['lyrics', ['x']],
    ['slideCount', 0],
    ['slideCount', 201],
    ['slideIndex', -1],
    ['slideIndex', 2],
    ['slideIndex', null],
  ];
  it.each(refused)('refuses %s = %j', (field, value) => {
    expect(reading({ [field]: value })).toBeNull();
  });

  it('trims and lower-cases ids, trims texts, keeps lyrics untouched', () => {
    const live = reading({
      translation: ' KJV ',
      bookSlug: ' JHN ',
      reference: '  John 3:16 ',
      title: ' John 3:16 (KJV) ',
      lyrics: `  ${LYRICS}\n`,
    });
    expect(live).toMatchObject({
      translation: 'kjv',
      bookSlug: 'jhn',
      reference: 'John 3:16',
      title: 'John 3:16 (KJV)',
      lyrics: `  ${LYRICS}\n`,
    });
  });

  it('reads a switched-on catalogue translation without book files', () => {
    expect(reading({ translation: 'niv' })?.translation).toBe('niv');
  });

  it('accepts the limits themselves', () => {
    const live = reading({
      chapter: 200,
      verse: 200,
      verseEnd: 200,
      slideCount: 200,
      slideIndex: 199,
    });
    expect(live).not.toBeNull();
    expect(reading({ reference: 'x'.repeat(120), title: 'x'.repeat(200) })).not.toBeNull();
    expect(reading({ lyrics: 'x'.repeat(20_000) })).not.toBeNull();
  });
});

describe('parseBibleLive: optional fields', () => {
  // patch, the fields that should read back (absent fields as undefined)
  const cases: [string, Record<string, unknown>, Partial<Record<keyof BibleLive, unknown>>][] = [
    [
      'flags only when exactly true',
      { referenceOnly: 'true', blank: 1, showVerseNumbers: 'yes' },
      { referenceOnly: false, blank: undefined, showVerseNumbers: undefined },
    ],
    [
      'flags set',
      { referenceOnly: true, blank: true, showVerseNumbers: true },
      { referenceOnly: true, blank: true, showVerseNumbers: true },
    ],
    ['a position other than top', { refPosition: 'TOP' }, { refPosition: 'bottom' }],
    ['no position', { refPosition: undefined }, { refPosition: 'bottom' }],
    [
      'a theme id of version 4',
      { themeId: '0b4c2a60-3a5e-4d1b-9c2f-2f1f5a9c1e77' },
      { themeId: '0b4c2a60-3a5e-4d1b-9c2f-2f1f5a9c1e77' },
    ],
    [
      'a theme id of version 7',
      { themeId: '0b4c2a60-3a5e-7d1b-9c2f-2f1f5a9c1e77' },
      { themeId: null },
    ],
    ['a built-in theme name', { themeId: 'theme-void' }, { themeId: null }],
    ['a null theme id', { themeId: null }, { themeId: null }],
    ['no theme id', {}, { themeId: undefined }],
    [
      'an unknown size and mode',
      { scriptureSize: 'xxxl', verseSplitMode: 'two' },
      { scriptureSize: undefined, verseSplitMode: undefined },
    ],
    [
      'a known size and mode',
      { scriptureSize: 's', verseSplitMode: 'one_verse' },
      { scriptureSize: 's', verseSplitMode: 'one_verse' },
    ],
    ['a look that is no object', { look: 'dark' }, { look: undefined }],
    [
      'a partial look',
      { look: { background: 'navy', effect: 'karaoke' } },
      { look: { ...DEFAULT_THEME_LOOK, background: 'navy', effect: 'karaoke' } },
    ],
  ];
  it.each(cases)('%s', (_name, patch, expected) => {
    const live = reading(patch) as unknown as Record<string, unknown>;
    for (const [field, value] of Object.entries(expected)) {
      if (value === undefined) expect(Object.hasOwn(live, field), field).toBe(false);
      else expect(live[field], field).toEqual(value);
    }
  });

  it('reads the first two compare elements and skips invalid ones', () => {
    const entry = (translation: unknown, lyrics: unknown = 'text') => ({ translation, lyrics });
    expect(reading({ compare: [entry('kjv'), entry(' WEB '), entry('asv')] })?.compare).toEqual([
      entry('kjv'),
      entry('web'),
    ]);
    expect(reading({ compare: [entry('klingon'), entry('kjv')] })?.compare).toEqual([entry('kjv')]);
    // Only the first two elements are looked at, even when one of them is invalid.
    expect(reading({ compare: [entry('kjv', ''), 'x', entry('asv')] })?.compare).toBeUndefined();
    expect(reading({ compare: [entry('kjv', 'x'.repeat(20_001))] })?.compare).toBeUndefined();
    expect(reading({ compare: 'kjv' })?.compare).toBeUndefined();
  });

  it('keeps a second translation only when both fields are valid and it differs', () => {
    const dual = (dualTranslation: unknown, dualLyrics: unknown = 'text') =>
      reading({ dualTranslation, dualLyrics });
    expect(dual(' KJV ')).toMatchObject({ dualTranslation: 'kjv', dualLyrics: 'text' });
    for (const live of [
      dual('bsb'),
      dual('BSB'),
      dual('klingon'),
      dual('kjv', ''),
      dual(undefined),
    ]) {
      expect(live).not.toHaveProperty('dualTranslation');
      expect(live).not.toHaveProperty('dualLyrics');
    }
  });
});

describe('serializeBibleLive', () => {
  it('writes the fields in a fixed order without the title, whatever order they came in', () => {
    const shuffled = Object.fromEntries(
      Object.entries({ ...PARSED, blank: true as const }).reverse(),
    );
    const text = serializeBibleLive(shuffled as unknown as BibleLive);
    expect(Object.keys(JSON.parse(text) as object)).toEqual([
      'translation',
      'bookSlug',
      'chapter',
      'verse',
      'verseEnd',
      'slideIndex',
      'slideCount',
      'referenceOnly',
      'blank',
      'refPosition',
      'reference',
      'lyrics',
    ]);
    expect(text).toBe(serializeBibleLive({ ...PARSED, blank: true }));
  });

  it('tells passages apart by what they show, and no passage is the empty text', () => {
    expect(serializeBibleLive(null)).toBe('');
    expect(serializeBibleLive({ ...PARSED, title: 'Other' })).toBe(serializeBibleLive(PARSED));
    expect(serializeBibleLive({ ...PARSED, slideIndex: 0 })).not.toBe(serializeBibleLive(PARSED));
  });
});

it('withoutBlank removes only the blank field and leaves the passage unchanged', () => {
  const blanked: BibleLive = { ...PARSED, blank: true };
  expect(withoutBlank(blanked)).toEqual(PARSED);
  expect(withoutBlank(blanked)).not.toHaveProperty('blank');
  expect(blanked.blank).toBe(true);
});
