// A program's (or the live deck's) override of every song's look, and how it applies.

import {
  DEFAULT_CUSTOM_FONT_PX,
  type ThemeFontFamily,
  type ThemeFontSize,
  type ThemeFontWeight,
  type ThemeLook,
  type ThemeTextCase,
} from '../themes/theme-look';
import { parseCustomFontPx, withStaticEffect } from '../themes/look-reader';
import { readTempo } from '../songs/tempo';

export interface LookOverride {
  themeId: string | null;
  /** The look of that theme, filled when read. */
  theme: ThemeLook | null;
  fontSize: ThemeFontSize | null;
  customFontPx: number | null;
  textCase: ThemeTextCase | null;
  fontWeight: ThemeFontWeight | null;
  fontFamily: ThemeFontFamily | null;
  /** Always null for programs; the live deck may set it. */
  bpmOverride: number | null;
  tempoOverride: number | null;
  enabled: boolean;
}

export const DEFAULT_LOOK_OVERRIDE: Readonly<LookOverride> = Object.freeze({
  themeId: null,
  theme: null,
  fontSize: null,
  customFontPx: null,
  textCase: null,
  fontWeight: null,
  fontFamily: null,
  bpmOverride: null,
  tempoOverride: null,
  enabled: false,
});

/** The look to draw a song in under the override; never continuous scroll. */
export function applyLookOverride(look: ThemeLook, override: LookOverride): ThemeLook {
  if (override.enabled !== true) return withStaticEffect(look);
  const start = override.theme ?? look;
  const fontSize = override.fontSize ?? start.fontSize;
  const customFontPx =
    override.fontSize === 'custom'
      ? (parseCustomFontPx(override.customFontPx) ?? DEFAULT_CUSTOM_FONT_PX)
      : start.customFontPx;
  return withStaticEffect({
    ...start,
    fontSize,
    customFontPx,
    textCase: override.textCase ?? start.textCase,
    fontWeight: override.fontWeight ?? start.fontWeight,
    fontFamily: override.fontFamily ?? start.fontFamily,
  });
}

/** The tempo the override sets while it is on; out-of-range values count as unset. */
export function lookOverrideTempo(
  override: Pick<LookOverride, 'enabled' | 'tempoOverride' | 'bpmOverride'>,
): number | null {
  if (override.enabled !== true) return null;
  return readTempo(override.tempoOverride) ?? readTempo(override.bpmOverride);
}
