// The look vocabulary shared by every window: enumerations in picker order, their labels,
// and the defaults a look falls back to field by field.

export const THEME_BACKGROUNDS = ['void', 'navy', 'signal', 'mist', 'custom'] as const;
export const THEME_TRANSITIONS = ['cut', 'fade', 'rise'] as const;
export const THEME_FONT_SIZES = ['s', 'm', 'l', 'xl', 'xxl', 'xxxl', 'custom'] as const;
export const THEME_EFFECTS = ['none', 'karaoke', 'continuous_scroll'] as const;
/** Theme and look editors never offer continuous scroll. */
export const THEME_EDITOR_EFFECTS = ['none', 'karaoke'] as const;
export const THEME_TEXT_CASES = ['normal', 'uppercase', 'lowercase'] as const;
export const THEME_FONT_WEIGHTS = ['regular', 'medium', 'semibold', 'bold'] as const;
export const THEME_FONT_FAMILIES = ['outfit', 'syne'] as const;

export const PARTICLE_MOTIONS = ['float', 'fall', 'burst'] as const;
export const PARTICLE_KINDS = ['shapes', 'petals', 'leaves', 'hearts', 'snow', 'sparkles'] as const;
export const PARTICLE_SHAPES = ['circle', 'square', 'triangle', 'ring', 'star', 'bokeh'] as const;
export const PARTICLE_COLOR_MODES = ['accent', 'custom'] as const;
export const PARTICLE_DENSITIES = ['low', 'medium', 'high'] as const;
export const PARTICLE_SIZES = ['small', 'medium', 'large'] as const;
export const PARTICLE_SPEED_PRESETS = ['slow', 'normal', 'fast'] as const;

export type ThemeBackground = (typeof THEME_BACKGROUNDS)[number];
export type ThemeTransition = (typeof THEME_TRANSITIONS)[number];
export type ThemeFontSize = (typeof THEME_FONT_SIZES)[number];
export type ThemeEffect = (typeof THEME_EFFECTS)[number];
export type ThemeTextCase = (typeof THEME_TEXT_CASES)[number];
export type ThemeFontWeight = (typeof THEME_FONT_WEIGHTS)[number];
export type ThemeFontFamily = (typeof THEME_FONT_FAMILIES)[number];
export type ParticleMotion = (typeof PARTICLE_MOTIONS)[number];
export type ParticleKind = (typeof PARTICLE_KINDS)[number];
export type ParticleShape = (typeof PARTICLE_SHAPES)[number];
export type ParticleColorMode = (typeof PARTICLE_COLOR_MODES)[number];
export type ParticleDensity = (typeof PARTICLE_DENSITIES)[number];
export type ParticleSize = (typeof PARTICLE_SIZES)[number];
export type ParticleSpeedPreset = (typeof PARTICLE_SPEED_PRESETS)[number];

export interface ParticleSettings {
  enabled: boolean;
  motion: ParticleMotion;
  kind: ParticleKind;
  shape: ParticleShape;
  colorMode: ParticleColorMode;
  color: string | null;
  /** Whole percent, 10 to 90. */
  opacity: number;
  density: ParticleDensity;
  size: ParticleSize;
  speedPreset: ParticleSpeedPreset;
  /** 0.25 to 3, two decimals. */
  speedMultiplier: number;
}

export interface ThemeLook {
  background: ThemeBackground;
  transition: ThemeTransition;
  fontSize: ThemeFontSize;
  /** Lower-case "#rrggbb"; never null when the background is custom. */
  customColor: string | null;
  /** Whole pixels 1 to 300 on a 1280-wide stage; never null when the size is custom. */
  customFontPx: number | null;
  effect: ThemeEffect;
  /** Pixels per second of continuous scroll, 12 to 160. */
  scrollSpeed: number;
  textCase: ThemeTextCase;
  fontWeight: ThemeFontWeight;
  fontFamily: ThemeFontFamily;
  particle: ParticleSettings;
}

export interface ThemeRecord extends ThemeLook {
  id: string;
  title: string;
  /** Built-in themes cannot be edited or deleted. */
  isDefault: boolean;
  createdAt: string;
  updatedAt: string;
}

export const DEFAULT_CUSTOM_COLOR = '#1e3a5f';
export const DEFAULT_CUSTOM_FONT_PX = 72;
export const DEFAULT_SCROLL_SPEED = 48;
export const SCROLL_SPEED_MIN = 12;
export const SCROLL_SPEED_MAX = 160;
export const CUSTOM_FONT_PX_MIN = 1;
export const CUSTOM_FONT_PX_MAX = 300;
/** A custom lyric size is the size on a stage this many pixels wide. */
export const LYRIC_REFERENCE_WIDTH = 1280;

export const DEFAULT_PARTICLE_SETTINGS: Readonly<ParticleSettings> = Object.freeze({
  enabled: false,
  motion: 'float',
  kind: 'shapes',
  shape: 'circle',
  colorMode: 'accent',
  color: null,
  opacity: 55,
  density: 'medium',
  size: 'medium',
  speedPreset: 'normal',
  speedMultiplier: 1,
});

export const DEFAULT_THEME_LOOK: Readonly<ThemeLook> = Object.freeze({
  background: 'void',
  transition: 'fade',
  fontSize: 'l',
  customColor: null,
  customFontPx: null,
  effect: 'none',
  scrollSpeed: DEFAULT_SCROLL_SPEED,
  textCase: 'normal',
  fontWeight: 'medium',
  fontFamily: 'outfit',
  particle: DEFAULT_PARTICLE_SETTINGS,
});

/** Particle colour per background when the colour mode is the theme accent. */
export const THEME_ACCENT_COLORS: Readonly<Record<ThemeBackground, string>> = Object.freeze({
  void: '#c8d0e0',
  navy: '#8eb4ff',
  signal: '#6b9fff',
  mist: '#e2e8f0',
  custom: '#1e3a5f',
});

export const THEME_BACKGROUND_LABELS: Readonly<Record<ThemeBackground, string>> = {
  void: 'Void',
  navy: 'Navy',
  signal: 'Signal',
  mist: 'Mist',
  custom: 'Custom',
};
export const THEME_TRANSITION_LABELS: Readonly<Record<ThemeTransition, string>> = {
  cut: 'Cut',
  fade: 'Fade',
  rise: 'Rise',
};
export const THEME_FONT_SIZE_LABELS: Readonly<Record<ThemeFontSize, string>> = {
  s: 'S',
  m: 'M',
  l: 'L',
  xl: 'XL',
  xxl: 'XXL',
  xxxl: 'XXXL',
  custom: 'Custom',
};
export const THEME_EFFECT_LABELS: Readonly<Record<ThemeEffect, string>> = {
  none: 'Off',
  karaoke: 'Karaoke',
  continuous_scroll: 'Continuous scroll',
};
export const THEME_TEXT_CASE_LABELS: Readonly<Record<ThemeTextCase, string>> = {
  normal: 'Normal',
  uppercase: 'UPPERCASE',
  lowercase: 'lowercase',
};
export const THEME_FONT_WEIGHT_LABELS: Readonly<Record<ThemeFontWeight, string>> = {
  regular: 'Regular',
  medium: 'Medium',
  semibold: 'Semibold',
  bold: 'Bold',
};
export const THEME_FONT_FAMILY_LABELS: Readonly<Record<ThemeFontFamily, string>> = {
  outfit: 'Outfit',
  syne: 'Syne',
};
export const PARTICLE_MOTION_LABELS: Readonly<Record<ParticleMotion, string>> = {
  float: 'Floating',
  fall: 'Falling',
  burst: 'Bursting',
};
export const PARTICLE_KIND_LABELS: Readonly<Record<ParticleKind, string>> = {
  shapes: 'Shapes',
  petals: 'Petals',
  leaves: 'Leaves',
  hearts: 'Hearts',
  snow: 'Snow',
  sparkles: 'Sparkles',
};
export const PARTICLE_SHAPE_LABELS: Readonly<Record<ParticleShape, string>> = {
  circle: 'Circle',
  square: 'Square',
  triangle: 'Triangle',
  ring: 'Ring',
  star: 'Star',
  bokeh: 'Bokeh',
};
export const PARTICLE_DENSITY_LABELS: Readonly<Record<ParticleDensity, string>> = {
  low: 'Light',
  medium: 'Medium',
  high: 'Heavy',
};
export const PARTICLE_SIZE_LABELS: Readonly<Record<ParticleSize, string>> = {
  small: 'Small',
  medium: 'Medium',
  large: 'Large',
};
export const PARTICLE_SPEED_LABELS: Readonly<Record<ParticleSpeedPreset, string>> = {
  slow: 'Slow',
  normal: 'Normal',
  fast: 'Fast',
};
export const PARTICLE_COLOR_MODE_LABELS: Readonly<Record<ParticleColorMode, string>> = {
  accent: 'Theme accent',
  custom: 'Custom',
};

/** True when `value` is one of `allowed`; narrows the type. */
export function isOneOf<T extends string>(allowed: readonly T[], value: unknown): value is T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value);
}
