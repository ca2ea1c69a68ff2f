import { describe, expect, it } from 'vitest';
import { DEFAULT_LOOK_OVERRIDE } from './look-override';
import {
  buildLookOverride,
  parseLookOverride,
  validateLookOverrideNumbers,
} from './override-values';
import { DEFAULT_THEME_LOOK } from '../themes/theme-look';

const THEME_ID = '0b5f7a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b';

describe('validateLookOverrideNumbers (write)', () => {
  it.each([
    [{ customFontPx: 1, tempoOverride: 30, bpmOverride: 300 }],
    [{ customFontPx: 300, tempoOverride: 300 }],
    [{ customFontPx: null, tempoOverride: null, bpmOverride: null }],
    [{}],
  ])('passes %j', (values) => {
    expect(validateLookOverrideNumbers(values)).toBe(values);
  });

  it.each([
    [{ tempoOverride: 29 }, 'Tempo must be 30 to 300 BPM'],
    [{ tempoOverride: 301 }, 'Tempo must be 30 to 300 BPM'],
    [{ tempoOverride: 0 }, 'Tempo must be 30 to 300 BPM'],
    [{ tempoOverride: 120.5 }, 'Tempo must be 30 to 300 BPM'],
    [{ tempoOverride: Number.NaN }, 'Tempo must be 30 to 300 BPM'],
    [{ bpmOverride: -90 }, 'Tempo must be 30 to 300 BPM'],
    [{ customFontPx: 0 }, 'Lyric size must be 1 to 300 pixels'],
    [{ customFontPx: 301 }, 'Lyric size must be 1 to 300 pixels'],
    [{ customFontPx: 12.5 }, 'Lyric size must be 1 to 300 pixels'],
    [{ customFontPx: 0, tempoOverride: 0 }, 'Lyric size must be 1 to 300 pixels'],
  ])('refuses %j', (values, message) => {
    expect(() => validateLookOverrideNumbers(values)).toThrow(message);
  });
});

describe('parseLookOverride (read)', () => {
  it.each([null, 'x', 3, [{ enabled: true }]])('%j gives the empty override', (value) => {
    expect(parseLookOverride(value)).toEqual(DEFAULT_LOOK_OVERRIDE);
  });

  it('reads a complete override and normalises its theme', () => {
    expect(
      parseLookOverride({
        themeId: THEME_ID,
        theme: { background: 'navy', effect: 'continuous_scroll' },
        fontSize: 'custom',
        customFontPx: '144',
        textCase: 'uppercase',
        fontWeight: 'bold',
        fontFamily: 'syne',
        bpmOverride: 100,
        tempoOverride: '120',
        enabled: true,
      }),
    ).toEqual({
      themeId: THEME_ID,
      theme: { ...DEFAULT_THEME_LOOK, background: 'navy', effect: 'continuous_scroll' },
      fontSize: 'custom',
      customFontPx: 144,
      textCase: 'uppercase',
      fontWeight: 'bold',
      fontFamily: 'syne',
      bpmOverride: 100,
      tempoOverride: 120,
      enabled: true,
    });
  });

  it.each([
    ['tempo 0', { tempoOverride: 0 }, { tempoOverride: null }],
    ['tempo 301', { tempoOverride: 301 }, { tempoOverride: null }],
    ['negative BPM', { bpmOverride: -1 }, { bpmOverride: null }],
    ['px 0', { customFontPx: 0 }, { customFontPx: null }],
    ['px 12.5', { customFontPx: 12.5 }, { customFontPx: null }],
    ['unknown size', { fontSize: 'huge' }, { fontSize: null }],
    ['empty size', { fontSize: '' }, { fontSize: null }],
    [
      'built-in theme id',
      { themeId: 'theme-mist', theme: { background: 'mist' } },
      { themeId: 'theme-mist' },
    ],
    [
      'unknown theme id drops the theme',
      { themeId: 'nope', theme: { background: 'mist' } },
      { themeId: null, theme: null },
    ],
    [
      'a theme that is not an object',
      { themeId: THEME_ID, theme: 'mist' },
      { themeId: THEME_ID, theme: null },
    ],
    ['enabled missing is on', {}, { enabled: true }],
    ['enabled "false" is on', { enabled: 'false' }, { enabled: true }],
    ['enabled false is off', { enabled: false }, { enabled: false }],
  ])('%s', (_, value, expected) => {
    expect(parseLookOverride(value)).toMatchObject({ ...expected });
  });
});

describe('buildLookOverride (program row)', () => {
  const THEME_ROW = {
    id: THEME_ID,
    background: 'signal',
    font_size: 'xxl',
    is_default: 0,
    deleted_at: '2025-01-01',
  };

  it('reads the columns and the named theme row, even a deleted one', () => {
    expect(
      buildLookOverride(
        {
          theme_override_id: THEME_ID,
          font_size_override: 'custom',
          custom_font_px: 150,
          text_case_override: 'lowercase',
          font_weight_override: 'semibold',
          font_family_override: 'outfit',
          tempo_override: 88,
          override_enabled: 1,
        },
        THEME_ROW,
      ),
    ).toEqual({
      themeId: THEME_ID,
      theme: { ...DEFAULT_THEME_LOOK, background: 'signal', fontSize: 'xxl' },
      fontSize: 'custom',
      customFontPx: 150,
      textCase: 'lowercase',
      fontWeight: 'semibold',
      fontFamily: 'outfit',
      bpmOverride: null,
      tempoOverride: 88,
      enabled: true,
    });
  });

  it.each([
    [
      'a new program is on with nothing set',
      { override_enabled: 1 },
      null,
      { ...DEFAULT_LOOK_OVERRIDE, enabled: true },
    ],
    ['override_enabled 0 is off', { override_enabled: 0 }, null, DEFAULT_LOOK_OVERRIDE],
    [
      'a missing theme row gives no theme',
      { theme_override_id: THEME_ID },
      null,
      { ...DEFAULT_LOOK_OVERRIDE, themeId: THEME_ID, enabled: true },
    ],
    [
      'out-of-range numbers read as unset',
      { tempo_override: 0, custom_font_px: 5000, font_size_override: 'giant' },
      null,
      { ...DEFAULT_LOOK_OVERRIDE, enabled: true },
    ],
  ])('%s', (_, row, themeRow, expected) => {
    expect(buildLookOverride(row, themeRow)).toEqual(expected);
  });
});
