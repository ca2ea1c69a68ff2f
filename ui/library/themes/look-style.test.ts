import { describe, expect, it } from 'vitest';
import { normalizeThemeLook } from './look-reader';
import {
  FONT_FAMILY_CSS,
  containerLyricFontSize,
  stageLyricFontPx,
  themeBackgroundClass,
  themeLookStyleVars,
} from './look-style';
import { BUILT_IN_THEMES, isBuiltInThemeId } from './built-in-themes';
import {
  particleColor,
  particleCount,
  particleSizePx,
  particleSpeed,
  particlesEnabled,
} from './particles';
import { DEFAULT_THEME_LOOK } from './theme-look';
import { UUID_PATTERN } from './uuid-pattern';

describe('themeLookStyleVars', () => {
  it.each([
    [{ background: 'void', fontSize: 'l' }, undefined],
    [{ background: 'custom' }, { '--quarn-custom': '#1e3a5f' }],
    [{ background: 'custom', customColor: '#ABCDEF' }, { '--quarn-custom': '#abcdef' }],
    [{ fontSize: 'custom', customFontPx: 144 }, { '--quarn-lyric-px': '144' }],
    [
      { background: 'custom', customColor: '#000000', fontSize: 'custom' },
      { '--quarn-custom': '#000000', '--quarn-lyric-px': '72' },
    ],
  ])('%j gives %j', (fields, vars) => {
    expect(themeLookStyleVars(normalizeThemeLook(fields))).toEqual(vars);
  });

  it('falls back for unreadable values on a look that was not normalised', () => {
    const raw = {
      background: 'custom',
      customColor: 'red',
      fontSize: 'custom',
      customFontPx: 999,
    } as const;
    expect(themeLookStyleVars(raw)).toEqual({
      '--quarn-custom': '#1e3a5f',
      '--quarn-lyric-px': '72',
    });
  });
});

describe('stage sizes', () => {
  it('a custom 144 px size on a 640-wide stage is 72 px', () => {
    const look = normalizeThemeLook({ fontSize: 'custom', customFontPx: 144 });
    expect(stageLyricFontPx(look, 640)).toBe(72);
    expect(containerLyricFontSize(look)).toBe('11.25cqw');
  });

  it('fixed sizes are a share of the stage width', () => {
    expect(containerLyricFontSize(DEFAULT_THEME_LOOK)).toBe('4.25cqw');
    expect(stageLyricFontPx({ fontSize: 's', customFontPx: null }, 1000)).toBe(30);
  });

  it('names the stage classes and font stacks', () => {
    expect(themeBackgroundClass('mist')).toBe('quarn-bg-mist');
    expect(FONT_FAMILY_CSS.outfit.startsWith('"Outfit Variable"')).toBe(true);
  });
});

describe('particles', () => {
  it.each([
    ['low', 28],
    ['medium', 48],
    ['high', 72],
  ] as const)('density %s draws %i particles', (density, count) => {
    expect(particleCount(density)).toBe(count);
  });

  it('derives speed, size and enabled state', () => {
    expect(particleSpeed({ speedPreset: 'fast', speedMultiplier: 2 })).toBeCloseTo(3.3);
    expect(particleSpeed({ speedPreset: 'slow', speedMultiplier: 1 })).toBe(0.55);
    expect([particleSizePx('small'), particleSizePx('medium'), particleSizePx('large')]).toEqual([
      5, 9, 14,
    ]);
    expect(particlesEnabled({ enabled: true })).toBe(true);
    expect(particlesEnabled(null)).toBe(false);
  });

  it.each([
    [
      'own colour in custom mode',
      { background: 'navy', customColor: null },
      { colorMode: 'custom', color: '#112233' },
      '#112233',
    ],
    [
      'custom mode without colour uses the accent',
      { background: 'navy', customColor: null },
      { colorMode: 'custom', color: null },
      '#8eb4ff',
    ],
    [
      'custom background colour',
      { background: 'custom', customColor: '#ABCDEF' },
      { colorMode: 'accent', color: '#112233' },
      '#abcdef',
    ],
    [
      'unreadable custom background colour',
      { background: 'custom', customColor: 'x' },
      { colorMode: 'accent', color: null },
      '#1e3a5f',
    ],
    [
      'accent of mist',
      { background: 'mist', customColor: null },
      { colorMode: 'accent', color: null },
      '#e2e8f0',
    ],
  ] as const)('%s', (_, look, settings, color) => {
    expect(particleColor(look, settings)).toBe(color);
  });
});

describe('built-in themes and ids', () => {
  it('are Void, Navy and Mist with the seeded look', () => {
    expect(BUILT_IN_THEMES.map((t) => [t.id, t.title, t.look.background])).toEqual([
      ['theme-void', 'Void', 'void'],
      ['theme-navy', 'Navy', 'navy'],
      ['theme-mist', 'Mist', 'mist'],
    ]);
    for (const theme of BUILT_IN_THEMES) {
      expect(theme.look).toEqual({ ...DEFAULT_THEME_LOOK, background: theme.look.background });
    }
    expect(isBuiltInThemeId('theme-navy')).toBe(true);
    expect(isBuiltInThemeId('theme-signal')).toBe(false);
  });

  it.each([
    ['0b5f7a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b', true],
    ['0B5F7A5E-1C2D-4E3F-9A8B-7C6D5E4F3A2B', true],
    ['0b5f7a5e-1c2d-1e3f-8a8b-7c6d5e4f3a2b', true],
    ['0b5f7a5e-1c2d-0e3f-9a8b-7c6d5e4f3a2b', false],
    ['0b5f7a5e-1c2d-9e3f-9a8b-7c6d5e4f3a2b', false],
    ['0b5f7a5e-1c2d-4e3f-ca8b-7c6d5e4f3a2b', false],
    ['0b5f7a5e1c2d4e3f9a8b7c6d5e4f3a2b', false],
    ['theme-void', false],
  ])('UUID_PATTERN on %s is %s', (id, ok) => {
    expect(UUID_PATTERN.test(id)).toBe(ok);
  });
});
