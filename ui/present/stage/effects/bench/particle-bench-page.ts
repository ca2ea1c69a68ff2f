// The frame the particle loop draws, run back to back without waiting for the screen:
// a full-HD stage with the heaviest settings a look allows, and the same frame with
// no particles as the baseline.
import { normalizeThemeLook } from '../../../../library/themes/look-reader';
import { particleConfig } from '../particle-config';
import { drawParticle } from '../particle-drawing';
import { advanceParticleField, createParticleField } from '../particle-field';
import { canvasBitmapSize } from '../particle-loop';

declare global {
  interface Window {
    /** Draws `frames` frames; with `flush`, reads one pixel after each so it is rasterised. */
    runFrames(particles: boolean, frames: number, flush: boolean): void;
  }
}

const canvas = document.getElementById('canvas') as HTMLCanvasElement;
const ctx = canvas.getContext('2d')!;
const width = 1920;
const height = 1080;
const bitmap = canvasBitmapSize(width, height, window.devicePixelRatio);
canvas.width = bitmap.width;
canvas.height = bitmap.height;

const heaviest = (kind: string) =>
  particleConfig(
    normalizeThemeLook({
      particle: {
        enabled: true,
        kind,
        density: 'high',
        size: 'large',
        speedPreset: 'fast',
        speedMultiplier: 3,
      },
    }),
  );
const configs = ['hearts', 'sparkles'].map(heaviest);
const fields = configs.map((config) => createParticleField(config, width, height));
let turn = 0;

window.runFrames = (particles, frames, flush) => {
  for (let frame = 0; frame < frames; frame += 1) {
    ctx.setTransform(bitmap.ratio, 0, 0, bitmap.ratio, 0, 0);
    ctx.clearRect(0, 0, width, height);
    if (particles) {
      // Alternate the filled and the stroked drawing, the two dearest kinds.
      const index = turn++ % fields.length;
      const field = fields[index]!;
      advanceParticleField(field, 1);
      for (const particle of field.particles)
        drawParticle(ctx, particle, configs[index]!.drawing, configs[index]!.fill);
    }
    if (flush) ctx.getImageData(0, 0, 1, 1);
  }
};
