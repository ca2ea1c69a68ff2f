// Numbers the particle layer derives from a look's particle settings.

import { parseHexColor } from './look-reader';
import {
  DEFAULT_CUSTOM_COLOR,
  THEME_ACCENT_COLORS,
  type ParticleDensity,
  type ParticleSettings,
  type ParticleSize,
  type ParticleSpeedPreset,
  type ThemeLook,
} from './theme-look';

export function particlesEnabled(
  settings: Pick<ParticleSettings, 'enabled'> | null | undefined,
): boolean {
  return settings?.enabled === true;
}

export function particleCount(density: ParticleDensity): number {
  if (density === 'low') return 28;
  if (density === 'high') return 72;
  return 48;
}

const SPEED_FACTORS: Readonly<Record<ParticleSpeedPreset, number>> = {
  slow: 0.55,
  normal: 1,
  fast: 1.65,
};

export function particleSpeed(
  settings: Pick<ParticleSettings, 'speedPreset' | 'speedMultiplier'>,
): number {
  return (SPEED_FACTORS[settings.speedPreset] ?? 1) * settings.speedMultiplier;
}

const SIZES_PX: Readonly<Record<ParticleSize, number>> = { small: 5, medium: 9, large: 14 };

export function particleSizePx(size: ParticleSize): number {
  return SIZES_PX[size] ?? SIZES_PX.medium;
}

export function particleColor(
  look: Pick<ThemeLook, 'background' | 'customColor'>,
  settings: Pick<ParticleSettings, 'colorMode' | 'color'>,
): string {
  const own = settings.colorMode === 'custom' ? parseHexColor(settings.color) : null;
  if (own !== null) return own;
  if (look.background === 'custom') return parseHexColor(look.customColor) ?? DEFAULT_CUSTOM_COLOR;
  return THEME_ACCENT_COLORS[look.background] ?? THEME_ACCENT_COLORS.void;
}
