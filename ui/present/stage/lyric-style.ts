// The CSS a lyric stage draws with, chosen from the look and the kind of stage. Kept
// apart from the component so the size, case, weight and font rules are tested as
// plain values.

import type { CSSProperties } from 'react';
import {
  FONT_FAMILY_CSS,
  FONT_WEIGHT_CSS,
  LYRIC_CUSTOM_CLASS,
  LYRIC_CUSTOM_PREVIEW_CLASS,
  LYRIC_PREVIEW_FONT_SIZES,
  LYRIC_STAGE_FONT_SIZES,
  TEXT_CASE_CSS,
  containerLyricFontSize,
  themeBackgroundClass,
} from '../../library/themes/look-style';
import type { ThemeLook } from '../../library/themes/theme-look';

/**
 * fluid: sizes are percent of the stage's own width (a size container);
 * preview: small fixed sizes; full: sizes follow the window width.
 */
export type LyricTextMode = 'fluid' | 'preview' | 'full';

export interface StageKind {
  preview?: boolean;
  fluidType?: boolean;
  fill?: boolean;
}

export function lyricTextMode({ preview, fluidType, fill }: StageKind): LyricTextMode {
  if (fluidType && !fill) return 'fluid';
  if (preview && !fill) return 'preview';
  return 'full';
}

export interface LyricFont {
  /** A class that sizes the text from `--quarn-lyric-px`, when the size is custom. */
  className?: string;
  fontSize?: string;
}

export function lyricFont(
  look: Pick<ThemeLook, 'fontSize' | 'customFontPx'>,
  mode: LyricTextMode,
): LyricFont {
  if (mode === 'fluid') return { fontSize: containerLyricFontSize(look) };
  if (look.fontSize === 'custom')
    return { className: mode === 'preview' ? LYRIC_CUSTOM_PREVIEW_CLASS : LYRIC_CUSTOM_CLASS };
  const table = mode === 'preview' ? LYRIC_PREVIEW_FONT_SIZES : LYRIC_STAGE_FONT_SIZES;
  return { fontSize: table[look.fontSize] };
}

/** Weight, family and letter case of the look. */
export function lyricTypeface(
  look: Pick<ThemeLook, 'fontWeight' | 'fontFamily' | 'textCase'>,
): Pick<CSSProperties, 'fontWeight' | 'fontFamily' | 'textTransform'> {
  return {
    fontWeight: FONT_WEIGHT_CSS[look.fontWeight] ?? FONT_WEIGHT_CSS.medium,
    fontFamily: FONT_FAMILY_CSS[look.fontFamily] ?? FONT_FAMILY_CSS.outfit,
    textTransform: TEXT_CASE_CSS[look.textCase] ?? 'none',
  };
}

/** Classes of the stage element itself. */
export function stageClassNames(
  look: Pick<ThemeLook, 'background'>,
  { preview, fluidType, fill }: StageKind,
): string {
  const classes = ['quarn-stage', themeBackgroundClass(look.background)];
  if (fill) classes.push('quarn-stage-fill');
  else classes.push(preview ? 'quarn-stage-box quarn-stage-box-preview' : 'quarn-stage-box');
  if (fluidType && !fill) classes.push('quarn-stage-fluid');
  return classes.join(' ');
}

/** Small labels on previews and fluid stages; the full label elsewhere. */
export function labelClassName(kind: StageKind): string {
  return !kind.fill && (kind.preview || kind.fluidType)
    ? 'quarn-lyric-label quarn-lyric-label-small'
    : 'quarn-lyric-label';
}
