import { describe, expect, it } from 'vitest';
import { normalizeThemeLook } from '../../library/themes/look-reader';
import { stageLyricFontPx } from '../../library/themes/look-style';
import {
  labelClassName,
  lyricFont,
  lyricTextMode,
  lyricTypeface,
  stageClassNames,
} from './lyric-style';

describe('lyricTextMode', () => {
  it.each([
    [{}, 'full'],
    [{ preview: true }, 'preview'],
    [{ fluidType: true }, 'fluid'],
    [{ fluidType: true, preview: true }, 'fluid'],
    [{ fluidType: true, fill: true }, 'full'],
    [{ preview: true, fill: true }, 'full'],
  ])('%j draws %s text', (kind, mode) => {
    expect(lyricTextMode(kind)).toBe(mode);
  });
});

describe('lyricFont', () => {
  it.each([
    [{ fontSize: 's' }, 'full', { fontSize: 'clamp(1.35rem, 3.2vw, 2.25rem)' }],
    [{ fontSize: 'xxxl' }, 'full', { fontSize: 'clamp(3.75rem, 12vw, 9rem)' }],
    [{ fontSize: 'l' }, 'preview', { fontSize: '1.25rem' }],
    [{ fontSize: 'm' }, 'fluid', { fontSize: '3.5cqw' }],
    [{ fontSize: 'xxl' }, 'fluid', { fontSize: '6cqw' }],
    [{ fontSize: 'custom', customFontPx: 72 }, 'fluid', { fontSize: '5.625cqw' }],
    [{ fontSize: 'custom', customFontPx: 96 }, 'full', { className: 'quarn-lyric-custom' }],
    [{ fontSize: 'custom' }, 'preview', { className: 'quarn-lyric-custom-preview' }],
  ] as const)('%j on a %s stage: %j', (fields, mode, font) => {
    expect(lyricFont(normalizeThemeLook(fields), mode)).toEqual(font);
  });

  it('a custom 72 px size on a fluid stage 640 pixels wide is 36 px', () => {
    const look = normalizeThemeLook({ fontSize: 'custom', customFontPx: 72 });
    expect(lyricFont(look, 'fluid').fontSize).toBe('5.625cqw');
    expect(stageLyricFontPx(look, 640)).toBe(36);
  });
});

describe('lyricTypeface', () => {
  it.each([
    [{}, 500, 'Outfit Variable', 'none'],
    [{ fontWeight: 'regular', textCase: 'uppercase' }, 400, 'Outfit Variable', 'uppercase'],
    [{ fontWeight: 'semibold', fontFamily: 'syne' }, 600, 'Syne Variable', 'none'],
    [{ fontWeight: 'bold', textCase: 'lowercase' }, 700, 'Outfit Variable', 'lowercase'],
  ])('%j: weight %i, %s, transform %s', (fields, weight, family, transform) => {
    const face = lyricTypeface(normalizeThemeLook(fields));
    expect(face.fontWeight).toBe(weight);
    expect(String(face.fontFamily).startsWith(`"${family}"`)).toBe(true);
    expect(String(face.fontFamily)).toContain('sans-serif');
    expect(face.textTransform).toBe(transform);
  });
});

describe('stage classes', () => {
  it.each([
    [{}, 'quarn-stage quarn-bg-navy quarn-stage-box', 'quarn-lyric-label'],
    [
      { preview: true },
      'quarn-stage quarn-bg-navy quarn-stage-box quarn-stage-box-preview',
      'quarn-lyric-label quarn-lyric-label-small',
    ],
    [
      { fluidType: true },
      'quarn-stage quarn-bg-navy quarn-stage-box quarn-stage-fluid',
      'quarn-lyric-label quarn-lyric-label-small',
    ],
    [
      { fill: true, fluidType: true },
      'quarn-stage quarn-bg-navy quarn-stage-fill',
      'quarn-lyric-label',
    ],
  ])('%j: stage %s, label %s', (kind, stage, label) => {
    expect(stageClassNames({ background: 'navy' }, kind)).toBe(stage);
    expect(labelClassName(kind)).toBe(label);
  });
});
