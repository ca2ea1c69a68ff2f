// The running particle layer of one canvas: sizes the bitmap to its stage, rebuilds
// the particles when the stage changes size, and draws one frame per animation frame.
// `stop` undoes every piece of it, so nothing runs on after the stage is gone.

import type { ParticleConfig } from './particle-config';
import { drawParticle } from './particle-drawing';
import {
  advanceParticleField,
  createParticleField,
  frameStep,
  type ParticleField,
  type RandomSource,
} from './particle-field';
import { shouldSkipFrame } from './frame-gate';

/** Sharper than this costs fill rate on a projector for no visible gain. */
export const MAX_DEVICE_PIXEL_RATIO = 2;

export interface CanvasBitmapSize {
  width: number;
  height: number;
  ratio: number;
}

export function canvasBitmapSize(
  cssWidth: number,
  cssHeight: number,
  devicePixelRatio: number,
): CanvasBitmapSize {
  const ratio = Math.min(MAX_DEVICE_PIXEL_RATIO, devicePixelRatio > 0 ? devicePixelRatio : 1);
  return {
    width: Math.max(1, Math.floor(cssWidth * ratio)),
    height: Math.max(1, Math.floor(cssHeight * ratio)),
    ratio,
  };
}

export type StopParticleLoop = () => void;

export function startParticleLoop(
  canvas: HTMLCanvasElement,
  config: ParticleConfig,
  random: RandomSource = Math.random,
): StopParticleLoop {
  const ctx = canvas.getContext('2d');
  const stage = canvas.parentElement;
  if (!ctx || !stage) return () => {};
  const view = canvas.ownerDocument.defaultView ?? window;
  const doc = canvas.ownerDocument;

  let field: ParticleField | null = null;
  let ratio = 1;
  let frame = 0;
  let lastDrawnMs: number | null = null;
  let stopped = false;

  const resize = () => {
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const bitmap = canvasBitmapSize(width, height, view.devicePixelRatio);
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    ratio = bitmap.ratio;
    field = width > 0 && height > 0 ? createParticleField(config, width, height, random) : null;
  };

  const draw = (nowMs: number) => {
    if (stopped) return;
    frame = view.requestAnimationFrame(draw);
    if (!field || shouldSkipFrame(doc, field.width, field.height)) return;
    const step = lastDrawnMs === null ? 1 : frameStep(nowMs - lastDrawnMs);
    lastDrawnMs = nowMs;
    advanceParticleField(field, step, random);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, field.width, field.height);
    for (const particle of field.particles)
      drawParticle(ctx, particle, config.drawing, config.fill);
  };

  // Coming back from a hidden tab restarts the clock, so the particles carry on from
  // where they were instead of leaping by the time spent away.
  const onVisibility = () => {
    if (doc.visibilityState === 'visible') lastDrawnMs = view.performance.now();
  };

  resize();
  const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(resize);
  observer?.observe(stage);
  doc.addEventListener('visibilitychange', onVisibility);
  frame = view.requestAnimationFrame(draw);

  return () => {
    stopped = true;
    view.cancelAnimationFrame(frame);
    observer?.disconnect();
    doc.removeEventListener('visibilitychange', onVisibility);
    field = null;
  };
}
