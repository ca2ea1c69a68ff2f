// What one look's particle settings mean for the particle layer: how many, how big,
// how fast, which drawing and which fill. Computed once per restart of the canvas.

import {
  particleColor,
  particleCount,
  particleSizePx,
  particleSpeed,
} from '../../../library/themes/particles';
import type {
  ParticleKind,
  ParticleMotion,
  ParticleShape,
  ThemeLook,
} from '../../../library/themes/theme-look';

/** The drawing of one particle: a kind with its own drawing, else the look's shape. */
export type ParticleDrawing = Exclude<ParticleKind, 'shapes'> | ParticleShape;

export interface ParticleConfig {
  count: number;
  /** Base radius in CSS pixels, before each particle's own variation. */
  radiusPx: number;
  /** Preset factor times the multiplier. */
  speedFactor: number;
  motion: ParticleMotion;
  drawing: ParticleDrawing;
  /** CSS colour with the look's opacity as its alpha. */
  fill: string;
}

const SIX_DIGIT_HEX = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;

/** "rgba(r, g, b, a)" of a six-digit hex colour; anything else is white at that alpha. */
export function particleFill(color: string, opacityPercent: number): string {
  const alpha = opacityPercent / 100;
  const match = SIX_DIGIT_HEX.exec(color.trim());
  if (!match) return `rgba(255, 255, 255, ${alpha})`;
  const [r, g, b] = match.slice(1).map((pair) => parseInt(pair, 16));
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

export function particleDrawing(kind: ParticleKind, shape: ParticleShape): ParticleDrawing {
  return kind === 'shapes' ? shape : kind;
}

export function particleConfig(
  look: Pick<ThemeLook, 'background' | 'customColor' | 'particle'>,
): ParticleConfig {
  const settings = look.particle;
  return {
    count: particleCount(settings.density),
    radiusPx: particleSizePx(settings.size),
    speedFactor: particleSpeed(settings),
    motion: settings.motion,
    drawing: particleDrawing(settings.kind, settings.shape),
    fill: particleFill(particleColor(look, settings), settings.opacity),
  };
}

/**
 * Every value a restart depends on, as one text: the canvas starts over exactly when
 * this changes, not when a caller merely hands in a new look object.
 */
export function particleRestartKey(
  look: Pick<ThemeLook, 'background' | 'customColor' | 'particle'>,
): string {
  return JSON.stringify([look.particle, look.background, look.customColor]);
}
