import { describe, expect, it } from 'vitest';
import type { BibleLive } from './bible-live';
import { scriptureDisplayLines, scriptureSlideReference } from './scripture-fitting';
import {
  scriptureFontSizeCss,
  scriptureReferenceSizeCss,
  SCRIPTURE_COMPACT_FACTOR,
  smallerScriptureSize,
} from './scripture-sizes';

describe('scriptureDisplayLines', () => {
  const middlePart = ['John 3:17 · BSB', '::part:2/3::', '17 For God did not', 'send His Son '];

  // slide lines, show numbers, expected lines, part
  const cases: [string, string[], boolean, string[], { index: number; total: number } | null][] = [
    [
      'a middle part without numbers',
      middlePart,
      false,
      ['… For God did not', 'send His Son …'],
      { index: 2, total: 3 },
    ],
    [
      'a middle part with numbers',
      middlePart,
      true,
      ['… 17 For God did not', 'send His Son …'],
      { index: 2, total: 3 },
    ],
    [
      'the first part',
      ['John 3:17 · BSB', '::part:1/3::', '17 For God', 'did not…'],
      false,
      ['For God', 'did not…'],
      { index: 1, total: 3 },
    ],
    [
      'the last part',
      ['John 3:17 · BSB', '::part:3/3::', '17 …through Him.'],
      false,
      ['…through Him.'],
      { index: 3, total: 3 },
    ],
    [
      'grouped verses',
      ['1 John 3:16-17 · BSB', '16 We know love', 'by this:', '17 But if anyone'],
      false,
      ['We know love', 'by this:', 'But if anyone'],
      null,
    ],
    [
      'a continuation slide without header',
      ['by this:', '17 But if anyone'],
      true,
      ['by this:', '17 But if anyone'],
      null,
    ],
    [
      'a marker that names no real part',
      ['John 3:17 · BSB', '::part:4/3::', '17 Text'],
      false,
      ['Text'],
      null,
    ],
    ['a four-digit start is no verse number', ['1000 men stood'], false, ['1000 men stood'], null],
  ];
  it.each(cases)('%s', (_name, slide, numbers, lines, part) => {
    const display = scriptureDisplayLines(slide, numbers);
    expect(display).toEqual({
      lines,
      part,
      hasMoreOnVerse: part !== null && part.index < part.total,
    });
  });
});

describe('scriptureSlideReference', () => {
  const live: BibleLive = {
    translation: 'tglulb',
    bookSlug: '1jn',
    chapter: 3,
    verse: 16,
    verseEnd: 19,
    reference: '1 John 3:16-19',
    title: '1 John 3:16-19 (TGLULB)',
    lyrics: [
      '1 John 3:16-17 · TGLULB',
      '16 Dito',
      '17 Ngunit',
      '',
      '1 John 3:18 · TGLULB',
      '::part:1/2::',
      '18 Mga anak',
      '',
      '1 John 3:18 · TGLULB',
      '::part:2/2::',
      '18 ang gawa',
      '',
      'walang numero',
    ].join('\n'),
    slideCount: 4,
    slideIndex: 0,
    referenceOnly: false,
    refPosition: 'top',
  };

  it.each([
    [0, '1 Juan 3:16-17'],
    [1, '1 Juan 3:18'],
    [2, '1 Juan 3:18'],
    [3, '1 Juan 3:16-19'],
    [9, '1 Juan 3:16-19'],
  ])('slide %i shows %s', (slideIndex, reference) => {
    expect(scriptureSlideReference({ ...live, slideIndex })).toBe(reference);
  });

  it('names the whole passage in reference-only and blank mode, or when unreadable', () => {
    expect(scriptureSlideReference({ ...live, referenceOnly: true })).toBe('1 John 3:16-19');
    expect(scriptureSlideReference({ ...live, blank: true })).toBe('1 John 3:16-19');
    expect(scriptureSlideReference({ ...live, reference: 'Somewhere' })).toBe('Somewhere');
  });
});

describe('scripture sizes', () => {
  it.each([
    ['xxl', 'xl'],
    ['xl', 'l'],
    ['l', 'm'],
    ['m', 's'],
    ['s', 's'],
  ] as const)('the size below %s is %s', (size, smaller) => {
    expect(smallerScriptureSize(size)).toBe(smaller);
  });

  it('writes text and reference sizes as shares of the stage width', () => {
    expect(scriptureFontSizeCss('m')).toBe('calc(88 * 100cqw / 1920)');
    expect(scriptureReferenceSizeCss('xxl')).toBe('calc(46 * 100cqw / 1920)');
    expect(scriptureReferenceSizeCss('xxl', SCRIPTURE_COMPACT_FACTOR)).toBe(
      'calc(24 * 100cqw / 1920)',
    );
  });
});
