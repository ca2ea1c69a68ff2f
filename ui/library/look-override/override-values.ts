// Reading and writing override values. Reads never throw: a value outside its list or
// range reads as unset. Writes refuse out-of-range numbers, since a stored tempo of 0 or
// a lyric size of 5000 would otherwise reach karaoke timing and the stage.

import { isBuiltInThemeId } from '../themes/built-in-themes';
import {
  isPlainObject,
  normalizeThemeLook,
  parseCustomFontPx,
  themeLookFromRow,
} from '../themes/look-reader';
import {
  THEME_FONT_FAMILIES,
  THEME_FONT_SIZES,
  THEME_FONT_WEIGHTS,
  THEME_TEXT_CASES,
  isOneOf,
} from '../themes/theme-look';
import { isUuid } from '../themes/uuid-pattern';
import { DEFAULT_LOOK_OVERRIDE, type LookOverride } from './look-override';
import { TEMPO_MESSAGE, readTempo } from '../songs/tempo';

export const CUSTOM_FONT_PX_MESSAGE = 'Lyric size must be 1 to 300 pixels';

function optionalMember<T extends string>(allowed: readonly T[], value: unknown): T | null {
  return isOneOf(allowed, value) ? value : null;
}

function themeIdOf(value: unknown): string | null {
  return isUuid(value) || isBuiltInThemeId(value) ? value : null;
}

/** An override as stored in the live-state row or carried between windows. */
export function parseLookOverride(value: unknown): LookOverride {
  if (!isPlainObject(value)) return { ...DEFAULT_LOOK_OVERRIDE };
  const themeId = themeIdOf(value.themeId);
  return {
    themeId,
    theme: themeId !== null && isPlainObject(value.theme) ? normalizeThemeLook(value.theme) : null,
    fontSize: optionalMember(THEME_FONT_SIZES, value.fontSize),
    customFontPx: parseCustomFontPx(value.customFontPx),
    textCase: optionalMember(THEME_TEXT_CASES, value.textCase),
    fontWeight: optionalMember(THEME_FONT_WEIGHTS, value.fontWeight),
    fontFamily: optionalMember(THEME_FONT_FAMILIES, value.fontFamily),
    bpmOverride: readTempo(value.bpmOverride),
    tempoOverride: readTempo(value.tempoOverride),
    enabled: value.enabled !== false,
  };
}

/** The override columns of a `programs` row. */
export interface ProgramOverrideColumns {
  theme_override_id?: unknown;
  font_size_override?: unknown;
  custom_font_px?: unknown;
  text_case_override?: unknown;
  font_weight_override?: unknown;
  font_family_override?: unknown;
  tempo_override?: unknown;
  override_enabled?: unknown;
}

/**
 * The override of a program row. `themeRow` is the row its theme id names, read even
 * when that theme was deleted; null when there is none.
 */
export function buildLookOverride(
  program: ProgramOverrideColumns,
  themeRow: unknown,
): LookOverride {
  const themeId = themeIdOf(program.theme_override_id);
  return {
    themeId,
    theme: themeId !== null && isPlainObject(themeRow) ? themeLookFromRow(themeRow) : null,
    fontSize: optionalMember(THEME_FONT_SIZES, program.font_size_override),
    customFontPx: parseCustomFontPx(program.custom_font_px),
    textCase: optionalMember(THEME_TEXT_CASES, program.text_case_override),
    fontWeight: optionalMember(THEME_FONT_WEIGHTS, program.font_weight_override),
    fontFamily: optionalMember(THEME_FONT_FAMILIES, program.font_family_override),
    bpmOverride: null,
    tempoOverride: readTempo(program.tempo_override),
    enabled: program.override_enabled !== 0,
  };
}

export interface LookOverrideNumbers {
  customFontPx?: number | null;
  tempoOverride?: number | null;
  bpmOverride?: number | null;
}

/**
 * Refuses numbers that could not be read back: custom sizes outside 1-300 pixels and
 * tempos outside 30-300 BPM, fractions included. Null or absent means unset and passes.
 */
export function validateLookOverrideNumbers<T extends LookOverrideNumbers>(values: T): T {
  const px = values.customFontPx;
  if (px !== null && px !== undefined && parseCustomFontPx(px) === null) {
    throw new Error(CUSTOM_FONT_PX_MESSAGE);
  }
  for (const tempo of [values.tempoOverride, values.bpmOverride]) {
    if (tempo !== null && tempo !== undefined && readTempo(tempo) === null)
      throw new Error(TEMPO_MESSAGE);
  }
  return values;
}
