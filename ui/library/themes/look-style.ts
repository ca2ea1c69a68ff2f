// What each look choice means in CSS. The stage components apply these values; keeping
// them here lets the output, confidence and preview windows agree on one table.

import { parseCustomFontPx, parseHexColor } from './look-reader';
import {
  DEFAULT_CUSTOM_COLOR,
  DEFAULT_CUSTOM_FONT_PX,
  LYRIC_REFERENCE_WIDTH,
  type ThemeBackground,
  type ThemeFontFamily,
  type ThemeFontSize,
  type ThemeFontWeight,
  type ThemeLook,
  type ThemeTextCase,
} from './theme-look';

type FixedFontSize = Exclude<ThemeFontSize, 'custom'>;

/** Stage text, fluid to the window. */
export const LYRIC_STAGE_FONT_SIZES: Readonly<Record<FixedFontSize, string>> = {
  s: 'clamp(1.35rem, 3.2vw, 2.25rem)',
  m: 'clamp(1.75rem, 4.6vw, 3.25rem)',
  l: 'clamp(2.25rem, 6.2vw, 4.5rem)',
  xl: 'clamp(2.75rem, 8vw, 6rem)',
  xxl: 'clamp(3.25rem, 10vw, 7.5rem)',
  xxxl: 'clamp(3.75rem, 12vw, 9rem)',
};

/** Small previews (cards, pickers). */
export const LYRIC_PREVIEW_FONT_SIZES: Readonly<Record<FixedFontSize, string>> = {
  s: '0.875rem',
  m: '1rem',
  l: '1.25rem',
  xl: '1.5rem',
  xxl: '1.875rem',
  xxxl: '2.25rem',
};

/** Stage inside a sized container: percent of the container's width. */
export const LYRIC_CONTAINER_FONT_PERCENT: Readonly<Record<FixedFontSize, number>> = {
  s: 3,
  m: 3.5,
  l: 4.25,
  xl: 5,
  xxl: 6,
  xxxl: 7,
};

export const LYRIC_CUSTOM_CLASS = 'quarn-lyric-custom';
export const LYRIC_CUSTOM_PREVIEW_CLASS = 'quarn-lyric-custom-preview';
export const CUSTOM_COLOR_PROPERTY = '--quarn-custom';
export const LYRIC_PX_PROPERTY = '--quarn-lyric-px';

export const FONT_WEIGHT_CSS: Readonly<Record<ThemeFontWeight, number>> = {
  regular: 400,
  medium: 500,
  semibold: 600,
  bold: 700,
};

// Both the variable and the static family names are listed so the stack works with
// either font build; canvas measuring uses the same stack.
const SANS_FALLBACKS = 'ui-sans-serif, system-ui, sans-serif';
export const FONT_FAMILY_CSS: Readonly<Record<ThemeFontFamily, string>> = {
  outfit: `"Outfit Variable", "Outfit", ${SANS_FALLBACKS}`,
  syne: `"Syne Variable", "Syne", ${SANS_FALLBACKS}`,
};

export const TEXT_CASE_CSS: Readonly<Record<ThemeTextCase, 'none' | 'uppercase' | 'lowercase'>> = {
  normal: 'none',
  uppercase: 'uppercase',
  lowercase: 'lowercase',
};

export function themeBackgroundClass(background: ThemeBackground): string {
  return `quarn-bg-${background}`;
}

/** The custom size of a look, 72 when it has none that reads. */
export function lookCustomFontPx(look: Pick<ThemeLook, 'customFontPx'>): number {
  return parseCustomFontPx(look.customFontPx) ?? DEFAULT_CUSTOM_FONT_PX;
}

/** CSS font size of a stage drawn inside a container (container query width units). */
export function containerLyricFontSize(look: Pick<ThemeLook, 'fontSize' | 'customFontPx'>): string {
  if (look.fontSize === 'custom')
    return `${(lookCustomFontPx(look) * 100) / LYRIC_REFERENCE_WIDTH}cqw`;
  return `${LYRIC_CONTAINER_FONT_PERCENT[look.fontSize]}cqw`;
}

/** Pixel size of the lyrics on a stage of the given width. */
export function stageLyricFontPx(
  look: Pick<ThemeLook, 'fontSize' | 'customFontPx'>,
  stageWidthPx: number,
): number {
  if (look.fontSize === 'custom')
    return (lookCustomFontPx(look) * stageWidthPx) / LYRIC_REFERENCE_WIDTH;
  return (LYRIC_CONTAINER_FONT_PERCENT[look.fontSize] * stageWidthPx) / 100;
}

/** Inline custom properties a look needs, or undefined when it needs none. */
export function themeLookStyleVars(
  look: Pick<ThemeLook, 'background' | 'customColor' | 'fontSize' | 'customFontPx'>,
): Record<string, string> | undefined {
  const vars: Record<string, string> = {};
  if (look.background === 'custom')
    vars[CUSTOM_COLOR_PROPERTY] = parseHexColor(look.customColor) ?? DEFAULT_CUSTOM_COLOR;
  if (look.fontSize === 'custom') vars[LYRIC_PX_PROPERTY] = String(lookCustomFontPx(look));
  return Object.keys(vars).length > 0 ? vars : undefined;
}
