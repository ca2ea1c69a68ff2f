// Strict reading of a look about to be saved as a theme. The checks run in a fixed order
// and the first failure is the message the editor shows, so the order is part of the
// behaviour, not an implementation detail.

import {
  isPlainObject,
  normalizeParticleSettings,
  parseCustomFontPx,
  parseHexColor,
  readScrollSpeed,
  requireHexColor,
  scrollSpeedSource,
} from './look-reader';
import {
  DEFAULT_SCROLL_SPEED,
  THEME_BACKGROUNDS,
  THEME_EFFECTS,
  THEME_FONT_FAMILIES,
  THEME_FONT_SIZES,
  THEME_FONT_WEIGHTS,
  THEME_TEXT_CASES,
  THEME_TRANSITIONS,
  isOneOf,
  type ParticleSettings,
  type ThemeLook,
} from './theme-look';

function require<T extends string>(allowed: readonly T[], value: unknown, message: string): T {
  if (!isOneOf(allowed, value)) throw new Error(message);
  return value;
}

/** The scroll speed as stored: missing is the default; anything else must be 12 to 160. */
export function validateScrollSpeed(value: unknown): number {
  const scrollSpeed =
    value === undefined || value === null ? DEFAULT_SCROLL_SPEED : readScrollSpeed(value);
  if (scrollSpeed === null) throw new Error('Scroll speed must be 12 to 160');
  return scrollSpeed;
}

/** The particle settings as stored: read leniently, but a custom colour must be readable. */
export function validateParticleSettings(value: unknown): ParticleSettings {
  const particle = normalizeParticleSettings(value);
  if (particle.enabled && particle.colorMode === 'custom' && particle.color === null) {
    throw new Error('Choose a custom particle color');
  }
  return particle;
}

export function validateThemeLook(value: unknown): ThemeLook {
  if (!isPlainObject(value)) throw new Error('Choose a valid look');
  const background = require(THEME_BACKGROUNDS, value.background, 'Choose a background');
  const transition = require(THEME_TRANSITIONS, value.transition, 'Choose a transition');
  const fontSize = require(THEME_FONT_SIZES, value.fontSize, 'Choose a lyric size');
  const effect = require(THEME_EFFECTS, value.effect, 'Choose a motion effect');

  const scrollSpeed = validateScrollSpeed(scrollSpeedSource(value));

  const textCase = require(THEME_TEXT_CASES, value.textCase, 'Choose a letter case');
  const fontWeight = require(THEME_FONT_WEIGHTS, value.fontWeight, 'Choose a font weight');
  const fontFamily = require(THEME_FONT_FAMILIES, value.fontFamily, 'Choose a font');

  const particle = validateParticleSettings(value.particle);

  const customColor =
    background === 'custom' ? requireHexColor(value.customColor) : parseHexColor(value.customColor);
  const customFontPx = parseCustomFontPx(value.customFontPx);
  if (fontSize === 'custom' && customFontPx === null)
    throw new Error('Lyric size must be 1 to 300 pixels');

  return {
    background,
    transition,
    fontSize,
    customColor,
    customFontPx,
    effect,
    scrollSpeed,
    textCase,
    fontWeight,
    fontFamily,
    particle,
  };
}
