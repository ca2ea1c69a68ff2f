import { describe, expect, it } from 'vitest';
import { normalizeThemeLook } from '../../../library/themes/look-reader';
import {
  particleConfig,
  particleDrawing,
  particleFill,
  particleRestartKey,
} from './particle-config';

const particlesOn = (particle: Record<string, unknown>, look: Record<string, unknown> = {}) =>
  normalizeThemeLook({ ...look, particle: { enabled: true, ...particle } });

describe('particleFill', () => {
  it.each([
    ['#ff8000', 55, 'rgba(255, 128, 0, 0.55)'],
    ['#ABCDEF', 10, 'rgba(171, 205, 239, 0.1)'],
    [' #000000 ', 90, 'rgba(0, 0, 0, 0.9)'],
    ['#abc', 40, 'rgba(255, 255, 255, 0.4)'],
    ['red', 55, 'rgba(255, 255, 255, 0.55)'],
    ['', 55, 'rgba(255, 255, 255, 0.55)'],
  ])('%j at %i %% is %s', (color, opacity, fill) => {
    expect(particleFill(color, opacity)).toBe(fill);
  });
});

describe('particleDrawing', () => {
  it.each([
    ['shapes', 'star', 'star'],
    ['shapes', 'bokeh', 'bokeh'],
    ['hearts', 'star', 'hearts'],
    ['snow', 'square', 'snow'],
    ['sparkles', 'circle', 'sparkles'],
  ] as const)('kind %s with shape %s draws %s', (kind, shape, drawing) => {
    expect(particleDrawing(kind, shape)).toBe(drawing);
  });
});

describe('particleConfig', () => {
  it.each([
    [
      { density: 'low', size: 'small', speedPreset: 'slow' },
      { count: 28, radiusPx: 5, speedFactor: 0.55 },
    ],
    [{}, { count: 48, radiusPx: 9, speedFactor: 1 }],
    [
      { density: 'high', size: 'large', speedPreset: 'fast', speedMultiplier: 3 },
      { count: 72, radiusPx: 14, speedFactor: 4.95 },
    ],
  ])('%j gives %j', (particle, expected) => {
    const config = particleConfig(particlesOn(particle));
    expect(config.count).toBe(expected.count);
    expect(config.radiusPx).toBe(expected.radiusPx);
    expect(config.speedFactor).toBeCloseTo(expected.speedFactor, 10);
  });

  it.each([
    [
      'the accent of the background',
      { opacity: 55 },
      { background: 'navy' },
      'rgba(142, 180, 255, 0.55)',
    ],
    [
      'a custom colour at the chosen opacity',
      { colorMode: 'custom', color: '#ff0000', opacity: 30 },
      { background: 'navy' },
      'rgba(255, 0, 0, 0.3)',
    ],
    [
      'the custom background colour when the custom particle colour is missing',
      { colorMode: 'custom', color: null },
      { background: 'custom', customColor: '#102030' },
      'rgba(16, 32, 48, 0.55)',
    ],
  ])('fills with %s', (_case, particle, look, fill) => {
    expect(particleConfig(particlesOn(particle, look)).fill).toBe(fill);
  });

  it('restarts for a new density, background or custom colour, not for an equal look', () => {
    const base = particlesOn({ density: 'low' }, { background: 'custom', customColor: '#102030' });
    const key = particleRestartKey(base);
    expect(particleRestartKey(structuredClone(base))).toBe(key);
    for (const changed of [
      { ...base, particle: { ...base.particle, density: 'high' as const } },
      { ...base, background: 'navy' as const },
      { ...base, customColor: '#ffffff' },
    ]) {
      expect(particleRestartKey(changed)).not.toBe(key);
    }
  });
});
