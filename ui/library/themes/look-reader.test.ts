import { describe, expect, it } from 'vitest';
import {
  normalizeParticleSettings,
  normalizeThemeLook,
  parseCustomFontPx,
  parseHexColor,
  parseOptionalFontFamily,
  parseOptionalFontSize,
  parseOptionalFontWeight,
  parseOptionalTextCase,
  requireHexColor,
  staticEffect,
  themeLookFromRecord,
  themeLookFromRow,
  themeRecordFromRow,
  withStaticEffect,
} from './look-reader';
import { DEFAULT_PARTICLE_SETTINGS, DEFAULT_THEME_LOOK, type ThemeLook } from './theme-look';

describe('colour and size readers', () => {
  it.each([
    [' #ABCDEF ', '#abcdef'],
    ['#1e3a5f', '#1e3a5f'],
    ['#abc', null],
    ['abcdef', null],
    ['#abcdefa', null],
    ['#ggggggg', null],
    ['red', null],
    [0x1e3a5f, null],
    [null, null],
  ])('parseHexColor(%j) is %j', (value, expected) => {
    expect(parseHexColor(value)).toBe(expected);
  });

  it('requireHexColor refuses what parseHexColor cannot read', () => {
    expect(requireHexColor('#FFFFFF')).toBe('#ffffff');
    expect(() => requireHexColor('#fff')).toThrow('Enter a hex color like #1e3a5f');
  });

  it.each([
    [1, 1],
    [300, 300],
    [' 72 ', 72],
    ['144', 144],
    [0, null],
    [301, null],
    [12.5, null],
    ['12.5', null],
    ['400', null],
    ['', null],
    ['72px', null],
    [Infinity, null],
    [true, null],
  ])('parseCustomFontPx(%j) is %j', (value, expected) => {
    expect(parseCustomFontPx(value)).toBe(expected);
  });

  it.each([
    [parseOptionalFontSize, 'xxl', 'Choose a lyric size'],
    [parseOptionalTextCase, 'uppercase', 'Choose a letter case'],
    [parseOptionalFontWeight, 'bold', 'Choose a font weight'],
    [parseOptionalFontFamily, 'syne', 'Choose a font'],
  ])(
    '%o keeps a valid value, gives null for empty forms and refuses the rest',
    (parse, valid, message) => {
      expect(parse(valid)).toBe(valid);
      for (const empty of [null, undefined, '']) expect(parse(empty)).toBeNull();
      for (const bad of ['huge', 'BOLD', 3]) expect(() => parse(bad)).toThrow(message);
    },
  );
});

describe('normalizeThemeLook', () => {
  it.each([null, 3, 'navy', [], [{ background: 'navy' }]])('%j gives the default look', (value) => {
    expect(normalizeThemeLook(value)).toEqual(DEFAULT_THEME_LOOK);
  });

  it.each<[string, unknown, Partial<ThemeLook>]>([
    [
      'custom background without colour',
      { background: 'custom' },
      { background: 'custom', customColor: '#1e3a5f' },
    ],
    [
      'custom background with colour',
      { background: 'custom', customColor: ' #ABCDEF ' },
      { background: 'custom', customColor: '#abcdef' },
    ],
    [
      'colour kept without custom background',
      { background: 'navy', customColor: '#123456' },
      { background: 'navy', customColor: '#123456' },
    ],
    [
      'custom size past the range',
      { fontSize: 'custom', customFontPx: '400' },
      { fontSize: 'custom', customFontPx: 72 },
    ],
    [
      'custom size as text',
      { fontSize: 'custom', customFontPx: '96' },
      { fontSize: 'custom', customFontPx: 96 },
    ],
    [
      'unknown enumerations',
      { background: 'pink', transition: 'wipe', effect: 'spin', fontWeight: 900 },
      {},
    ],
    ['continuous scroll is kept', { effect: 'continuous_scroll' }, { effect: 'continuous_scroll' }],
    ['scroll speed 11', { scrollSpeed: 11 }, { scrollSpeed: 48 }],
    ['scroll speed 161', { scrollSpeed: 161 }, { scrollSpeed: 48 }],
    ['scroll speed 12.5', { scrollSpeed: 12.5 }, { scrollSpeed: 48 }],
    ['scroll speed "abc"', { scrollSpeed: 'abc' }, { scrollSpeed: 48 }],
    ['scroll speed as text', { scrollSpeed: '160' }, { scrollSpeed: 160 }],
    ['scroll_speed when scrollSpeed is absent', { scroll_speed: 12 }, { scrollSpeed: 12 }],
    [
      'scrollSpeed wins over scroll_speed',
      { scrollSpeed: 20, scroll_speed: 30 },
      { scrollSpeed: 20 },
    ],
  ])('%s', (_, value, expected) => {
    expect(normalizeThemeLook(value)).toEqual({ ...DEFAULT_THEME_LOOK, ...expected });
  });

  it('answers exactly the eleven look fields', () => {
    const look = normalizeThemeLook({ ...DEFAULT_THEME_LOOK, id: 'x', title: 'T', extra: 1 });
    expect(Object.keys(look).sort()).toEqual(Object.keys(DEFAULT_THEME_LOOK).sort());
  });
});

describe('particle reader', () => {
  it('switched-off settings read back as the full defaults', () => {
    expect(normalizeParticleSettings({ enabled: false, kind: 'snow', opacity: 20 })).toEqual(
      DEFAULT_PARTICLE_SETTINGS,
    );
    expect(normalizeParticleSettings({ enabled: 'true', kind: 'snow' })).toEqual(
      DEFAULT_PARTICLE_SETTINGS,
    );
    expect(normalizeParticleSettings(null)).toEqual(DEFAULT_PARTICLE_SETTINGS);
  });

  it.each([
    [{ opacity: 95 }, { opacity: 90 }],
    [{ opacity: 9.6 }, { opacity: 10 }],
    [{ opacity: '40.4' }, { opacity: 40 }],
    [{ opacity: 'dim' }, { opacity: 55 }],
    [{ speedMultiplier: 0.1 }, { speedMultiplier: 0.25 }],
    [{ speedMultiplier: 1.234 }, { speedMultiplier: 1.23 }],
    [{ speedMultiplier: 7 }, { speedMultiplier: 3 }],
    [{ speedMultiplier: '2' }, { speedMultiplier: 1 }],
    [
      { color: '#ABCDEF', colorMode: 'custom' },
      { color: '#abcdef', colorMode: 'custom' },
    ],
    [
      { color: 'red', kind: 'confetti', motion: 'fall' },
      { color: null, motion: 'fall' },
    ],
  ])('enabled with %j', (fields, expected) => {
    expect(normalizeParticleSettings({ enabled: true, ...fields })).toEqual({
      ...DEFAULT_PARTICLE_SETTINGS,
      enabled: true,
      ...expected,
    });
  });
});

describe('row readers', () => {
  const ROW = {
    id: 'theme-navy',
    title: 'Navy',
    background: 'navy',
    transition: 'rise',
    font_size: 'custom',
    custom_color: null,
    custom_font_px: 120,
    effect: 'karaoke',
    text_case: 'uppercase',
    font_weight: 'bold',
    font_family: 'syne',
    is_default: 1,
    created_at: '2025-01-01T00:00:00.000Z',
    updated_at: '2025-01-02T00:00:00.000Z',
  };

  it('reads a built-in themes row with particles off and scroll speed 48', () => {
    expect(themeRecordFromRow(ROW)).toEqual({
      ...DEFAULT_THEME_LOOK,
      id: 'theme-navy',
      title: 'Navy',
      background: 'navy',
      transition: 'rise',
      fontSize: 'custom',
      customFontPx: 120,
      effect: 'karaoke',
      textCase: 'uppercase',
      fontWeight: 'bold',
      fontFamily: 'syne',
      isDefault: true,
      createdAt: '2025-01-01T00:00:00.000Z',
      updatedAt: '2025-01-02T00:00:00.000Z',
    });
  });

  it.each([0, '1', true, null])('is_default %j is not a built-in', (flag) => {
    expect(themeRecordFromRow({ ...ROW, is_default: flag }).isDefault).toBe(false);
  });

  it('takes the column name when it holds a value, else the field name', () => {
    const look = themeLookFromRow({
      font_size: null,
      fontSize: 'xl',
      text_case: 'lowercase',
      textCase: 'uppercase',
    });
    expect(look.fontSize).toBe('xl');
    expect(look.textCase).toBe('lowercase');
  });

  it('never throws on damaged rows', () => {
    expect(themeRecordFromRow(null)).toMatchObject({
      id: '',
      title: '',
      isDefault: false,
      background: 'void',
    });
    expect(themeLookFromRow('x')).toEqual(DEFAULT_THEME_LOOK);
  });

  it('themeLookFromRecord keeps the look fields alone', () => {
    const look = themeLookFromRecord(themeRecordFromRow(ROW));
    expect(look).not.toHaveProperty('id');
    expect(look.fontFamily).toBe('syne');
  });
});

describe('static effect', () => {
  it('turns continuous scroll into none and keeps the same look otherwise', () => {
    expect(staticEffect('continuous_scroll')).toBe('none');
    expect(staticEffect('karaoke')).toBe('karaoke');
    const still = normalizeThemeLook({ effect: 'karaoke' });
    expect(withStaticEffect(still)).toBe(still);
    const scrolling = normalizeThemeLook({ effect: 'continuous_scroll' });
    expect(withStaticEffect(scrolling)).toEqual({ ...scrolling, effect: 'none' });
    expect(scrolling.effect).toBe('continuous_scroll');
  });
});
