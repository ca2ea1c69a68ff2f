import { describe, expect, it } from 'vitest';
import type { ParticleConfig } from './particle-config';
import {
  BURST_REFILL_COUNT,
  advanceParticleField,
  createParticleField,
  frameStep,
  type Particle,
  type RandomSource,
} from './particle-field';

// A repeatable stream of uniform numbers, so every run checks the same particles.
function seeded(seed: number): RandomSource {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const config = (overrides: Partial<ParticleConfig> = {}): ParticleConfig => ({
  count: 48,
  radiusPx: 9,
  speedFactor: 1,
  motion: 'float',
  drawing: 'circle',
  fill: 'rgba(255, 255, 255, 0.55)',
  ...overrides,
});

const W = 1280;
const H = 720;

describe('frameStep', () => {
  it.each([
    [16.67, 1],
    [8.335, 0.5],
    [32, 32 / 16.67],
    [5000, 32 / 16.67],
    [-10, 0],
  ])('%f ms is %f steps', (elapsed, step) => {
    expect(frameStep(elapsed)).toBeCloseTo(step, 10);
  });
});

describe('spawning', () => {
  it.each([
    [
      'float',
      {
        x: [0, W],
        y: [0, H],
        vx: [-0.35 * 1.65, 0.35 * 1.65],
        vy: [-0.75 * 1.65, -0.25 * 1.65],
        life: [1, 1],
      },
    ],
    [
      'fall',
      {
        x: [0, W],
        y: [-0.2 * H, H],
        vx: [-0.35 * 1.65, 0.35 * 1.65],
        vy: [0.4 * 1.65, 1.1 * 1.65],
        life: [1, 1],
      },
    ],
    ['burst', { x: [0.5 * W, 0.5 * W], y: [0.72 * H, 0.72 * H], life: [0.6, 1] }],
  ] as const)('%s particles start within their ranges', (motion, ranges) => {
    const field = createParticleField(
      config({ motion, count: 72, speedFactor: 1.65, radiusPx: 14 }),
      W,
      H,
      seeded(7),
    );
    expect(field.particles).toHaveLength(72);
    for (const particle of field.particles) {
      expect(particle.r).toBeGreaterThanOrEqual(14 * 0.75);
      expect(particle.r).toBeLessThanOrEqual(14 * 1.25);
      for (const [name, [low, high]] of Object.entries(ranges)) {
        const value = particle[name as keyof typeof particle];
        expect(value, name).toBeGreaterThanOrEqual(low);
        expect(value, name).toBeLessThanOrEqual(high);
      }
    }
  });

  it('bursts leave the point with a speed of 0.6 to 1.4 times 2.2 times the factor, and an upward kick', () => {
    const field = createParticleField(config({ motion: 'burst', count: 200 }), W, H, seeded(3));
    for (const { vx, vy } of field.particles) {
      const speed = Math.hypot(vx, vy + 1.2);
      expect(speed).toBeGreaterThanOrEqual(0.6 * 2.2 - 1e-9);
      expect(speed).toBeLessThanOrEqual(1.4 * 2.2 + 1e-9);
    }
  });
});

describe('advanceParticleField', () => {
  it('moves a particle by its velocity times the step and turns it by its spin', () => {
    const field = createParticleField(config({ count: 1 }), W, H, seeded(1));
    const particle = field.particles[0]!;
    Object.assign(particle, {
      x: 100,
      y: 300,
      vx: 0.2,
      vy: -0.5,
      rotation: 1,
      spin: 0.01,
      phase: 0,
    });
    advanceParticleField(field, 2, seeded(2));
    expect(particle.x).toBeCloseTo(100.4);
    expect(particle.y).toBeCloseTo(299);
    expect(particle.rotation).toBeCloseTo(1.02);
    expect(particle.phase).toBeCloseTo(0.16);
  });

  it('respawns a float particle that left through the top, and turns one back at the sides', () => {
    const field = createParticleField(config({ count: 3, radiusPx: 5 }), W, H, seeded(4));
    const [gone, left, right] = field.particles as [Particle, Particle, Particle];
    Object.assign(gone, { x: 50, y: -40, vx: 0, vy: -1, r: 5 });
    Object.assign(left, { x: -20, y: 300, vx: -0.3, vy: 0, r: 5 });
    Object.assign(right, { x: W + 20, y: 300, vx: 0.3, vy: 0, r: 5 });
    advanceParticleField(field, 1, seeded(5));
    expect(gone.y).toBeGreaterThanOrEqual(0);
    expect(gone.y).toBeLessThanOrEqual(H);
    expect(left.vx).toBeCloseTo(0.3);
    expect(right.vx).toBeCloseTo(-0.3);
  });

  it('respawns a falling particle that dropped more than two radii below the bottom', () => {
    const field = createParticleField(
      config({ count: 2, motion: 'fall', radiusPx: 5 }),
      W,
      H,
      seeded(6),
    );
    const [below, edge] = field.particles as [Particle, Particle];
    Object.assign(below, { x: 10, y: H + 30, vx: 0, vy: 1, r: 5 });
    Object.assign(edge, { x: 10, y: H + 5, vx: 0, vy: 1, r: 5 });
    advanceParticleField(field, 1, seeded(7));
    expect(below.y).toBeLessThanOrEqual(H);
    expect(edge.y).toBeCloseTo(H + 6);
  });

  it('fades bursts with their life, hides a spent one for the frame it respawns, and refills 12 at a time', () => {
    const field = createParticleField(config({ motion: 'burst', count: 20 }), W, H, seeded(8));
    const last = field.particles[19]!;
    last.life = 0.005;
    advanceParticleField(field, 1, seeded(9));
    expect(last.opacity).toBe(0);
    expect(last.x).toBe(0.5 * W);
    const other = field.particles[15]!;
    expect(other.opacity).toBeCloseTo(other.life);

    // The accumulator reaches 1 after 1 / 0.35 steps at factor 1.
    const refilled = field.particles.slice(0, BURST_REFILL_COUNT);
    for (const particle of field.particles) particle.x = -999;
    advanceParticleField(field, 1, seeded(10));
    expect(field.burstAccumulator).toBeCloseTo(0.7);
    advanceParticleField(field, 1, seeded(11));
    expect(field.burstAccumulator).toBe(0);
    for (const particle of refilled) expect(particle.x).toBeGreaterThan(0);
    for (const particle of field.particles.slice(BURST_REFILL_COUNT))
      expect(particle.x).toBeLessThan(-900);
  });

  it('pulls bursts down by gravity', () => {
    const field = createParticleField(config({ motion: 'burst', count: 1 }), W, H, seeded(12));
    const particle = field.particles[0]!;
    const vy = particle.vy;
    advanceParticleField(field, 1.5, seeded(13));
    expect(particle.vy).toBeCloseTo(vy + 0.06);
  });

  it('keeps the same particles through a long run, each inside the stage area it may reach', () => {
    for (const motion of ['float', 'fall', 'burst'] as const) {
      const field = createParticleField(
        config({ motion, count: 72, speedFactor: 4.95 }),
        W,
        H,
        seeded(14),
      );
      const before = [...field.particles];
      const random = seeded(15);
      for (let frame = 0; frame < 5000; frame += 1)
        advanceParticleField(field, frameStep(32), random);
      expect(field.particles).toHaveLength(72);
      field.particles.forEach((particle, index) => expect(particle).toBe(before[index]));
      for (const { x, y, r } of field.particles) {
        expect(Number.isFinite(x) && Number.isFinite(y)).toBe(true);
        // Nothing drifts off for good: every particle is respawned or turned back.
        expect(y).toBeGreaterThan(-H - 4 * r);
        expect(y).toBeLessThan(2 * H + 4 * r);
        expect(x).toBeGreaterThan(-W);
        expect(x).toBeLessThan(2 * W);
      }
    }
  });
});
