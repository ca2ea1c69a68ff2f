// The particle simulation, free of the canvas: spawning, one frame's movement and the
// opacity each particle is drawn with. Particles live in one array made at setup and
// are respawned in place, so a long service allocates nothing as it runs.

import type { ParticleConfig } from './particle-config';

export interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  r: number;
  rotation: number;
  spin: number;
  phase: number;
  life: number;
  /** Opacity for this frame; 0 means the particle is not drawn. */
  opacity: number;
}

export interface ParticleField {
  readonly config: ParticleConfig;
  readonly width: number;
  readonly height: number;
  readonly particles: readonly Particle[];
  burstAccumulator: number;
}

/** A uniform random number in [0, 1). */
export type RandomSource = () => number;

/** One step is one 60 Hz frame. */
export const FRAME_MS = 16.67;
/** A longer gap (a stalled page) counts as this much at most, about two frames. */
export const MAX_STEP_MS = 32;
/** Bursts refill at most this many particles at once. */
export const BURST_REFILL_COUNT = 12;

const TAU = Math.PI * 2;

function uniform(random: RandomSource, low: number, high: number): number {
  return low + (high - low) * random();
}

/** Frame steps for the time since the last drawn frame. */
export function frameStep(elapsedMs: number): number {
  return Math.min(MAX_STEP_MS, Math.max(0, elapsedMs)) / FRAME_MS;
}

export function spawnParticle(
  particle: Particle,
  config: ParticleConfig,
  width: number,
  height: number,
  random: RandomSource,
): void {
  const factor = config.speedFactor;
  particle.r = config.radiusPx * uniform(random, 0.75, 1.25);
  particle.rotation = uniform(random, 0, TAU);
  particle.phase = uniform(random, 0, TAU);
  particle.opacity = 1;
  switch (config.motion) {
    case 'burst': {
      const direction = uniform(random, -Math.PI, Math.PI);
      const speed = uniform(random, 0.6, 1.4) * factor * 2.2;
      particle.x = 0.5 * width;
      particle.y = 0.72 * height;
      particle.vx = Math.cos(direction) * speed;
      particle.vy = Math.sin(direction) * speed - 1.2;
      particle.spin = uniform(random, -0.02, 0.02);
      particle.life = uniform(random, 0.6, 1);
      particle.opacity = particle.life;
      break;
    }
    case 'fall':
      particle.x = uniform(random, 0, width);
      particle.y = uniform(random, -0.2 * height, height);
      particle.vx = uniform(random, -0.35, 0.35) * factor;
      particle.vy = uniform(random, 0.4, 1.1) * factor;
      particle.spin = uniform(random, -0.015, 0.015) * factor;
      particle.life = 1;
      break;
    default:
      particle.x = uniform(random, 0, width);
      particle.y = uniform(random, 0, height);
      particle.vx = uniform(random, -0.35, 0.35) * factor;
      particle.vy = -uniform(random, 0.25, 0.75) * factor;
      particle.spin = uniform(random, -0.015, 0.015) * factor;
      particle.life = 1;
  }
}

export function createParticleField(
  config: ParticleConfig,
  width: number,
  height: number,
  random: RandomSource = Math.random,
): ParticleField {
  const particles: Particle[] = [];
  for (let index = 0; index < config.count; index += 1) {
    const particle: Particle = {
      x: 0,
      y: 0,
      vx: 0,
      vy: 0,
      r: 0,
      rotation: 0,
      spin: 0,
      phase: 0,
      life: 1,
      opacity: 1,
    };
    spawnParticle(particle, config, width, height, random);
    particles.push(particle);
  }
  return { config, width, height, particles, burstAccumulator: 0 };
}

/** Moves every particle by `step` frames and sets the opacity it is drawn with. */
export function advanceParticleField(
  field: ParticleField,
  step: number,
  random: RandomSource = Math.random,
): void {
  const { config, width, height, particles } = field;
  const factor = config.speedFactor;
  const respawn = (particle: Particle) => spawnParticle(particle, config, width, height, random);

  if (config.motion === 'burst') {
    field.burstAccumulator += 0.35 * step * factor;
    if (field.burstAccumulator >= 1) {
      field.burstAccumulator = 0;
      const refill = Math.min(BURST_REFILL_COUNT, particles.length);
      for (let index = 0; index < refill; index += 1) respawn(particles[index]!);
    }
  }

  for (const particle of particles) {
    particle.x += particle.vx * step;
    particle.y += particle.vy * step;
    particle.rotation += particle.spin * step;
    particle.phase += 0.08 * step * factor;
    const margin = 2 * particle.r;
    switch (config.motion) {
      case 'burst':
        particle.life -= 0.012 * step * factor;
        particle.vy += 0.04 * step;
        if (particle.life <= 0) {
          respawn(particle);
          particle.opacity = 0;
        } else {
          particle.opacity = particle.life;
        }
        break;
      case 'fall':
        if (particle.y > height + margin) respawn(particle);
        particle.opacity = 1;
        break;
      default:
        if (particle.y < -margin) respawn(particle);
        // Turned to head inwards rather than merely flipped: a particle still outside
        // on the next frame keeps coming back instead of jittering at the edge.
        else if (particle.x < -margin) particle.vx = Math.abs(particle.vx);
        else if (particle.x > width + margin) particle.vx = -Math.abs(particle.vx);
        particle.opacity = 1;
    }
  }
}
