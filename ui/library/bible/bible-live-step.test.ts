import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_THEME_LOOK } from '../themes/theme-look';
import { parseBibleLive, withoutBlank, type BibleLive } from './bible-live';
import { buildBibleLive, PASSAGE_TOO_LONG } from './bible-live-build';
import { stepBibleLive } from './bible-live-step';
import { buildDualTranslation } from './scripture-dual';
import { isScriptureError, loadScripturePassage } from './scripture-lyrics';
import { readShippedBook } from './testing/shipped-bible';
import { serveShippedBible } from './testing/shipped-fetch';

beforeEach(() => {
  // asnd does not ship with this build; these stand-ins have its gaps: Proverbs 3 without
  // verses 19 and 20, and Mark 2 beginning at verse 3.
  serveShippedBible({
    'asnd/pro': readShippedBook('bsb', 'pro').filter(
      ([c, v]) => !(c === 3 && (v === 19 || v === 20)),
    ),
    'asnd/mrk': readShippedBook('bsb', 'mrk').filter(([c, v]) => !(c === 2 && v < 3)),
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
});

async function live(
  reference: string,
  translation = 'bsb',
  options: Parameters<typeof buildBibleLive>[2] = {},
): Promise<BibleLive> {
  const built = await buildBibleLive(translation, reference, options);
  if (isScriptureError(built)) throw new Error(built.error);
  return built;
}

async function lastSlideOf(reference: string, translation = 'bsb'): Promise<BibleLive> {
  const passage = await live(reference, translation);
  return { ...passage, slideIndex: passage.slideCount - 1 };
}

describe('buildBibleLive', () => {
  it('builds a passage that reads back unchanged', async () => {
    const passage = await live('jn 3:16-18');
    expect(passage).toMatchObject({
      translation: 'bsb',
      bookSlug: 'jhn',
      chapter: 3,
      verse: 16,
      verseEnd: 18,
      reference: 'John 3:16-18',
      title: 'John 3:16-18 (BSB)',
      slideIndex: 0,
      referenceOnly: false,
      refPosition: 'top',
    });
    expect(passage).not.toHaveProperty('showVerseNumbers');
    expect(passage).not.toHaveProperty('dualTranslation');
    expect(parseBibleLive(JSON.parse(JSON.stringify(passage)))).toEqual(passage);
  });

  it('takes the display choices it is given', async () => {
    const passage = await live('Ps 23', ' KJV ', {
      slideIndex: 2,
      referenceOnly: true,
      refPosition: 'bottom',
      showVerseNumbers: true,
      scriptureSize: 's',
      verseSplitMode: 'one_verse',
    });
    expect(passage).toMatchObject({
      translation: 'kjv',
      verse: 1,
      verseEnd: 6,
      reference: 'Psalms 23:1-6',
      slideIndex: 2,
      referenceOnly: true,
      refPosition: 'bottom',
      showVerseNumbers: true,
      scriptureSize: 's',
      verseSplitMode: 'one_verse',
    });
    // One verse per slide: no header names a range.
    expect(passage.lyrics).toContain('Psalms 23:6 · KJV');
    expect(passage.lyrics).not.toMatch(/23:\d+-\d+ ·/);
  });

  it('adds a second translation laid out like the first', async () => {
    const passage = await live('John 3:16-18', 'bsb', { dualTranslation: ' KJV ' });
    const dual = await buildDualTranslation('kjv', passage.lyrics, 'John 3:16-18', 'bsb');
    expect(passage).toMatchObject(dual);
    expect(passage.dualTranslation).toBe('kjv');
  });

  it.each([['bsb'], ['BSB'], ['niv'], ['klingon'], ['']])(
    'leaves the second translation out for %j without failing',
    async (second) => {
      const passage = await live('John 3:16', 'bsb', { dualTranslation: second });
      expect(passage).not.toHaveProperty('dualTranslation');
      expect(passage).not.toHaveProperty('dualLyrics');
    },
  );

  it('refuses a passage the screens would drop, before any preview', async () => {
    // Psalm 119 split a line at a time makes far more than 200 slides.
    expect(
      await buildBibleLive('bsb', 'Psalm 119', { scriptureSize: 'xxl', verseSplitMode: 'short' }),
    ).toEqual({ error: PASSAGE_TOO_LONG });
    const fits = await live('Psalm 23');
    expect(fits.slideCount).toBeLessThanOrEqual(200);
  });

  it('passes a fitting error on', async () => {
    expect(await buildBibleLive('bsb', 'Hezekiah 1:1')).toEqual({
      error: 'Could not read that reference. Try John 3:16 or Ps 23.',
    });
    expect(await buildBibleLive('klingon', 'John 3:16')).toEqual({
      error: 'Translation not available',
    });
  });
});

describe('stepBibleLive', () => {
  // start reference, translation, direction, expected reference and slide (-1: the last)
  const cases: [string, string, 'next' | 'prev', string | null, number][] = [
    ['John 3:16-18', 'bsb', 'next', 'John 3:17-18', 0],
    ['John 3:36', 'bsb', 'next', 'John 4:1', 0],
    ['John 21:25', 'bsb', 'next', null, 0],
    ['John 5:3', 'bsb', 'next', 'John 5:5', 0],
    ['Acts 8:36', 'bsb', 'next', 'Acts 8:38', 0],
    ['Proverbs 3:18', 'asnd', 'next', 'Proverbs 3:21', 0],
  ];
  it.each(cases)(
    'from the last slide of %s (%s) %s goes to %s',
    async (from, translation, direction, to, slide) => {
      const stepped = await stepBibleLive(await lastSlideOf(from, translation), direction);
      expect(stepped?.reference ?? null).toBe(to);
      if (stepped !== null) expect(stepped.slideIndex).toBe(slide);
    },
  );

  const backwards: [string, string, string | null][] = [
    ['John 3:17', 'bsb', 'John 3:16'],
    ['John 4:1', 'bsb', 'John 3:36'],
    ['Acts 9:1', 'bsb', 'Acts 8:40'],
    ['Mark 2:3', 'asnd', 'Mark 1:45'],
    ['Genesis 1:1', 'bsb', null],
  ];
  it.each(backwards)(
    'back from the first slide of %s (%s) lands on the last slide of %s',
    async (from, translation, to) => {
      const stepped = await stepBibleLive(await live(from, translation), 'prev');
      expect(stepped?.reference ?? null).toBe(to);
      if (stepped !== null) expect(stepped.slideIndex).toBe(stepped.slideCount - 1);
    },
  );

  it('lands on the last slide of a verse that has several', async () => {
    const stepped = await stepBibleLive(await live('John 3:17'), 'prev');
    expect(stepped).toMatchObject({ reference: 'John 3:16', slideCount: 2, slideIndex: 1 });
  });

  it('moves within a passage by slide, keeping every text and dropping blank', async () => {
    const passage: BibleLive = {
      ...(await live('John 3:16-18', 'bsb', { dualTranslation: 'kjv' })),
      blank: true,
      compare: [{ translation: 'web', lyrics: 'kept as it is' }],
    };
    const next = await stepBibleLive(passage, 'next');
    const rest = withoutBlank(passage);
    expect(next).toEqual({ ...rest, slideIndex: 1 });
    expect(await stepBibleLive(next as BibleLive, 'prev')).toEqual({ ...rest, slideIndex: 0 });
  });

  it('keeps the display choices and refits companions for the new verse', async () => {
    const passage: BibleLive = {
      ...(await lastSlideOf('John 3:16')),
      blank: true,
      referenceOnly: true,
      refPosition: 'bottom',
      showVerseNumbers: true,
      themeId: null,
      look: { ...DEFAULT_THEME_LOOK, fontFamily: 'syne', textCase: 'uppercase' },
      scriptureSize: 's',
      verseSplitMode: 'short',
      dualTranslation: 'kjv',
      dualLyrics: 'old',
      compare: [
        { translation: 'niv', lyrics: 'no text ships for this one' },
        { translation: 'web', lyrics: 'old' },
      ],
    };
    const stepped = (await stepBibleLive(passage, 'next')) as BibleLive;
    const options = { scriptureSize: 's', verseSplitMode: 'short' } as const;
    const measureSpec = {
      scriptureSize: 's',
      fontFamily: 'syne',
      fontWeight: 'medium',
      textCase: 'uppercase',
    } as const;
    const expected = await loadScripturePassage('bsb', 'John 3:17', { ...options, measureSpec });
    const web = await loadScripturePassage('web', 'John 3:17', { ...options, measureSpec });
    const dual = await buildDualTranslation(
      'kjv',
      (expected as { lyrics: string }).lyrics,
      'John 3:17',
      'bsb',
      {
        ...options,
        measureSpec,
      },
    );
    expect(stepped).toEqual({
      ...passage,
      blank: undefined,
      verse: 17,
      verseEnd: 17,
      reference: 'John 3:17',
      title: 'John 3:17 (BSB)',
      lyrics: (expected as { lyrics: string }).lyrics,
      slideCount: (expected as { slideCount: number }).slideCount,
      slideIndex: 0,
      ...dual,
      compare: [{ translation: 'web', lyrics: (web as { lyrics: string }).lyrics }],
    });
    expect(stepped).not.toHaveProperty('blank');
  });

  it('answers null for an unknown book or a book that cannot be loaded', async () => {
    const passage = await live('John 3:16');
    expect(await stepBibleLive({ ...passage, bookSlug: 'xyz' }, 'next')).toBeNull();
    expect(await stepBibleLive({ ...passage, translation: 'niv' }, 'next')).toBeNull();
  });
});
