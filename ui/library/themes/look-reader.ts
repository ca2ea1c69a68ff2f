// Lenient reading of looks: whatever a stored row, a message from another window or an
// editor holds, the answer is a complete valid look. Nothing here throws except the
// `require…`/`parseOptional…` helpers, which exist to refuse input on save.

import { readFiniteNumber, readWholeNumberInRange } from './numeric-text';
import {
  CUSTOM_FONT_PX_MAX,
  CUSTOM_FONT_PX_MIN,
  DEFAULT_CUSTOM_COLOR,
  DEFAULT_CUSTOM_FONT_PX,
  DEFAULT_PARTICLE_SETTINGS,
  DEFAULT_SCROLL_SPEED,
  DEFAULT_THEME_LOOK,
  PARTICLE_COLOR_MODES,
  PARTICLE_DENSITIES,
  PARTICLE_KINDS,
  PARTICLE_MOTIONS,
  PARTICLE_SHAPES,
  PARTICLE_SIZES,
  PARTICLE_SPEED_PRESETS,
  SCROLL_SPEED_MAX,
  SCROLL_SPEED_MIN,
  THEME_BACKGROUNDS,
  THEME_EFFECTS,
  THEME_FONT_FAMILIES,
  THEME_FONT_SIZES,
  THEME_FONT_WEIGHTS,
  THEME_TEXT_CASES,
  THEME_TRANSITIONS,
  isOneOf,
  type ParticleSettings,
  type ThemeEffect,
  type ThemeFontFamily,
  type ThemeFontSize,
  type ThemeFontWeight,
  type ThemeLook,
  type ThemeRecord,
  type ThemeTextCase,
} from './theme-look';

export type PlainObject = Record<string, unknown>;

/** An object that is not a list (and not null). */
export function isPlainObject(value: unknown): value is PlainObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const HEX_COLOR = /^#[0-9a-f]{6}$/i;

/** "#rrggbb" after trimming, in lower case; anything else null. */
export function parseHexColor(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  return HEX_COLOR.test(text) ? text.toLowerCase() : null;
}

export function requireHexColor(value: unknown): string {
  const color = parseHexColor(value);
  if (color === null) throw new Error('Enter a hex color like #1e3a5f');
  return color;
}

/**
 * Whole pixels 1 to 300; a fraction such as 12.5 is refused (null) rather than rounded,
 * so a value that would not survive a round trip through an INTEGER column never shows.
 */
export function parseCustomFontPx(value: unknown): number | null {
  return readWholeNumberInRange(value, CUSTOM_FONT_PX_MIN, CUSTOM_FONT_PX_MAX);
}

export function readScrollSpeed(value: unknown): number | null {
  return readWholeNumberInRange(value, SCROLL_SPEED_MIN, SCROLL_SPEED_MAX);
}

function pick<T extends string>(allowed: readonly T[], value: unknown, fallback: T): T {
  return isOneOf(allowed, value) ? value : fallback;
}

/** Particle settings as drawn: switched-off settings keep none of their other fields. */
export function normalizeParticleSettings(value: unknown): ParticleSettings {
  if (!isPlainObject(value) || value.enabled !== true) return { ...DEFAULT_PARTICLE_SETTINGS };
  const d = DEFAULT_PARTICLE_SETTINGS;
  const opacity = readFiniteNumber(value.opacity);
  const multiplier =
    typeof value.speedMultiplier === 'number' && Number.isFinite(value.speedMultiplier)
      ? value.speedMultiplier
      : null;
  return {
    enabled: true,
    motion: pick(PARTICLE_MOTIONS, value.motion, d.motion),
    kind: pick(PARTICLE_KINDS, value.kind, d.kind),
    shape: pick(PARTICLE_SHAPES, value.shape, d.shape),
    colorMode: pick(PARTICLE_COLOR_MODES, value.colorMode, d.colorMode),
    color: parseHexColor(value.color),
    opacity: opacity === null ? d.opacity : Math.min(90, Math.max(10, Math.round(opacity))),
    density: pick(PARTICLE_DENSITIES, value.density, d.density),
    size: pick(PARTICLE_SIZES, value.size, d.size),
    speedPreset: pick(PARTICLE_SPEED_PRESETS, value.speedPreset, d.speedPreset),
    speedMultiplier:
      multiplier === null
        ? d.speedMultiplier
        : Math.round(Math.min(3, Math.max(0.25, multiplier)) * 100) / 100,
  };
}

/** `scrollSpeed`, or `scroll_speed` when the field is absent (null counts as absent). */
export function scrollSpeedSource(value: PlainObject): unknown {
  return value.scrollSpeed === undefined || value.scrollSpeed === null
    ? value.scroll_speed
    : value.scrollSpeed;
}

export function normalizeThemeLook(value: unknown): ThemeLook {
  if (!isPlainObject(value))
    return { ...DEFAULT_THEME_LOOK, particle: { ...DEFAULT_PARTICLE_SETTINGS } };
  const d = DEFAULT_THEME_LOOK;
  const background = pick(THEME_BACKGROUNDS, value.background, d.background);
  const fontSize = pick(THEME_FONT_SIZES, value.fontSize, d.fontSize);
  const customColor = parseHexColor(value.customColor);
  const customFontPx = parseCustomFontPx(value.customFontPx);
  return {
    background,
    transition: pick(THEME_TRANSITIONS, value.transition, d.transition),
    fontSize,
    customColor: customColor ?? (background === 'custom' ? DEFAULT_CUSTOM_COLOR : null),
    customFontPx: customFontPx ?? (fontSize === 'custom' ? DEFAULT_CUSTOM_FONT_PX : null),
    effect: pick(THEME_EFFECTS, value.effect, d.effect),
    scrollSpeed: readScrollSpeed(scrollSpeedSource(value)) ?? DEFAULT_SCROLL_SPEED,
    textCase: pick(THEME_TEXT_CASES, value.textCase, d.textCase),
    fontWeight: pick(THEME_FONT_WEIGHTS, value.fontWeight, d.fontWeight),
    fontFamily: pick(THEME_FONT_FAMILIES, value.fontFamily, d.fontFamily),
    particle: normalizeParticleSettings(value.particle),
  };
}

function parseOptional<T extends string>(
  allowed: readonly T[],
  value: unknown,
  message: string,
): T | null {
  if (value === null || value === undefined || value === '') return null;
  if (isOneOf(allowed, value)) return value;
  throw new Error(message);
}

export function parseOptionalFontSize(value: unknown): ThemeFontSize | null {
  return parseOptional(THEME_FONT_SIZES, value, 'Choose a lyric size');
}
export function parseOptionalTextCase(value: unknown): ThemeTextCase | null {
  return parseOptional(THEME_TEXT_CASES, value, 'Choose a letter case');
}
export function parseOptionalFontWeight(value: unknown): ThemeFontWeight | null {
  return parseOptional(THEME_FONT_WEIGHTS, value, 'Choose a font weight');
}
export function parseOptionalFontFamily(value: unknown): ThemeFontFamily | null {
  return parseOptional(THEME_FONT_FAMILIES, value, 'Choose a font');
}

/** Continuous scroll is only ever drawn as a still slide. */
export function staticEffect(effect: ThemeEffect): ThemeEffect {
  return effect === 'continuous_scroll' ? 'none' : effect;
}

/** The same look object when its effect is already static. */
export function withStaticEffect(look: ThemeLook): ThemeLook {
  const effect = staticEffect(look.effect);
  return effect === look.effect ? look : { ...look, effect };
}

// Column name → field name; the column wins when it holds a value that is not null.
const ROW_COLUMNS: ReadonlyArray<readonly [column: string, field: string]> = [
  ['background', 'background'],
  ['transition', 'transition'],
  ['font_size', 'fontSize'],
  ['custom_color', 'customColor'],
  ['custom_font_px', 'customFontPx'],
  ['effect', 'effect'],
  ['scroll_speed', 'scrollSpeed'],
  ['text_case', 'textCase'],
  ['font_weight', 'fontWeight'],
  ['font_family', 'fontFamily'],
  ['particle', 'particle'],
];

/** The themes table keeps the particle settings as JSON text; unreadable text is particles off. */
function storedParticle(value: unknown): unknown {
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return null;
  }
}

export function themeLookFromRow(row: unknown): ThemeLook {
  if (!isPlainObject(row)) return normalizeThemeLook(null);
  const fields: PlainObject = {};
  for (const [column, field] of ROW_COLUMNS) {
    const fromColumn = row[column];
    fields[field] = fromColumn !== null && fromColumn !== undefined ? fromColumn : row[field];
  }
  fields.particle = storedParticle(fields.particle);
  return normalizeThemeLook(fields);
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function themeRecordFromRow(row: unknown): ThemeRecord {
  const source = isPlainObject(row) ? row : {};
  return {
    id: textOf(source.id),
    title: textOf(source.title),
    ...themeLookFromRow(source),
    isDefault: source.is_default === 1,
    createdAt: textOf(source.created_at),
    updatedAt: textOf(source.updated_at),
  };
}

/** The look fields of a record alone, normalised. */
export function themeLookFromRecord(record: ThemeRecord): ThemeLook {
  return normalizeThemeLook(record);
}
