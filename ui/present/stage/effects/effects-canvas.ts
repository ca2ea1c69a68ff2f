// The moving stage's decorations (orbs, light leak, vignette) drawn on one small canvas
// that the compositor stretches over the stage. They are soft gradients, so a quarter of
// the stage's resolution shows the same picture, and one layer redrawn a few times a
// second costs a software compositor a fraction of several window-sized layers moving
// every frame. Boxes and colours come from the standing layers the stylesheet lays out
// (hidden under the canvas), so the look has one definition.

import { LAYER_PATHS, poseAt, type MovingLayer } from './effects-motion';

/** Canvas pixels per stage pixel. */
export const EFFECTS_RESOLUTION = 0.25;
/** Redraws a second: the paths move a few pixels a second, so more shows nothing. */
export const EFFECTS_FPS = 20;
/** How long the decorations hold after a slide change, so its first frames draw alone. */
export const EFFECTS_HOLD_MS = 300;

interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

interface Rgb {
  r: number;
  g: number;
  b: number;
  a: number;
}

interface Orb {
  layer: MovingLayer;
  box: Box;
  color: Rgb;
  opacity: number;
}

export interface EffectsScene {
  width: number;
  height: number;
  orbs: Orb[];
  leak: { box: Box; color: Rgb; from: number; to: number; angle: number } | null;
  veil: Rgb | null;
}

const rgba = ({ r, g, b }: Rgb, alpha: number) => `rgba(${r}, ${g}, ${b}, ${alpha})`;

/** A CSS colour as 8-bit sRGB, by drawing it: the canvas resolves every CSS colour form. */
function colorOf(probe: CanvasRenderingContext2D, css: string): Rgb {
  probe.clearRect(0, 0, 1, 1);
  probe.fillStyle = 'rgba(0, 0, 0, 0)';
  probe.fillStyle = css;
  probe.fillRect(0, 0, 1, 1);
  const [r = 0, g = 0, b = 0, a = 0] = probe.getImageData(0, 0, 1, 1).data;
  return { r, g, b, a: a / 255 };
}

const boxOf = (element: HTMLElement): Box => ({
  left: element.offsetLeft,
  top: element.offsetTop,
  width: element.offsetWidth,
  height: element.offsetHeight,
});

/** What the standing layers in `container` look like, read once per size and look. */
export function readEffectsScene(
  container: HTMLElement,
  probe: CanvasRenderingContext2D,
): EffectsScene {
  const view = container.ownerDocument.defaultView ?? window;
  const layer = (name: string) => container.querySelector<HTMLElement>(`.quarn-fx-${name}`);
  const orbs: Orb[] = [];
  for (const name of ['orb-a', 'orb-b', 'orb-c'] as const) {
    const element = layer(name);
    if (!element) continue;
    const style = view.getComputedStyle(element);
    orbs.push({
      layer: name,
      box: boxOf(element),
      color: colorOf(probe, style.color),
      opacity: Number(style.opacity),
    });
  }
  const leakElement = layer('leak');
  let leak: EffectsScene['leak'] = null;
  if (leakElement) {
    const style = view.getComputedStyle(leakElement);
    const spread = parseFloat(style.getPropertyValue('--quarn-leak-spread')) / 100;
    leak = {
      box: boxOf(leakElement),
      color: colorOf(probe, style.color),
      from: 0.48 - spread,
      to: 0.48 + spread,
      angle: (118 * Math.PI) / 180,
    };
  }
  const veilElement = layer('veil');
  return {
    width: container.clientWidth,
    height: container.clientHeight,
    orbs,
    leak,
    veil: veilElement ? colorOf(probe, view.getComputedStyle(veilElement).color) : null,
  };
}

/** One picture of the scene `elapsedMs` into its motion, in stage pixels times `scale`. */
export function drawEffects(
  ctx: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D,
  scene: EffectsScene,
  elapsedMs: number,
  scale: number,
): void {
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);

  // An orb: an ellipse filling its box, solid to 45 % of the way out, then fading.
  for (const orb of scene.orbs) {
    const { box } = orb;
    const pose = poseAt(LAYER_PATHS[orb.layer], elapsedMs);
    const gradient = ctx.createRadialGradient(0, 0, 0, 0, 0, 1);
    gradient.addColorStop(0.45, rgba(orb.color, orb.color.a));
    gradient.addColorStop(1, rgba(orb.color, 0));
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.translate(
      box.left + box.width / 2 + (pose.x / 100) * box.width,
      box.top + box.height / 2 + (pose.y / 100) * box.height,
    );
    ctx.scale((pose.scale * box.width) / 2, (pose.scale * box.height) / 2);
    ctx.globalAlpha = orb.opacity;
    ctx.fillStyle = gradient;
    ctx.fillRect(-1, -1, 2, 2);
  }
  ctx.globalAlpha = 1;

  // The leak: a soft band across a box larger than the stage, swung and slid.
  if (scene.leak) {
    const { box, color, from, to, angle } = scene.leak;
    const pose = poseAt(LAYER_PATHS.leak, elapsedMs);
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.translate(box.left + box.width / 2 + (pose.x / 100) * box.width, box.top + box.height / 2);
    ctx.rotate((pose.rotate * Math.PI) / 180);
    // CSS's gradient line: through the centre at the angle, long enough to reach corners.
    const dx = Math.sin(angle);
    const dy = -Math.cos(angle);
    const half = (Math.abs(box.width * dx) + Math.abs(box.height * dy)) / 2;
    const gradient = ctx.createLinearGradient(-dx * half, -dy * half, dx * half, dy * half);
    gradient.addColorStop(from, rgba(color, 0));
    gradient.addColorStop(0.48, rgba(color, color.a));
    gradient.addColorStop(to, rgba(color, 0));
    ctx.fillStyle = gradient;
    ctx.fillRect(-box.width / 2, -box.height / 2, box.width, box.height);
  }

  // The vignette: clear in the middle, darkening towards the edges and beyond.
  if (scene.veil) {
    const { width, height } = scene;
    const gradient = ctx.createRadialGradient(0, 0, 0, 0, 0, 1);
    gradient.addColorStop(0.4, rgba(scene.veil, 0));
    gradient.addColorStop(1, rgba(scene.veil, scene.veil.a));
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.translate(width * 0.5, height * 0.4);
    ctx.scale(width * 0.7, height * 0.6);
    ctx.fillStyle = gradient;
    ctx.fillRect(-2, -2, 4, 4);
  }
  ctx.setTransform(1, 0, 0, 1, 0, 0);
}

/** True when a redraw is due at `nowMs`: a frame's worth of slack under the rate. */
export function redrawDue(nowMs: number, lastMs: number | null, holdUntilMs: number): boolean {
  if (nowMs < holdUntilMs) return false;
  return lastMs === null || nowMs - lastMs >= 1000 / EFFECTS_FPS - 4;
}

export interface EffectsLoop {
  /** Holds the decorations where they are for a moment (a slide has just changed). */
  hold(): void;
  stop(): void;
}

// A canvas hands its drawing to an offscreen canvas once in its life; a second start on
// the same element (React's checks mount effects twice) takes up the same one.
const offscreens = new WeakMap<HTMLCanvasElement, OffscreenCanvas>();

function drawingContext(
  canvas: HTMLCanvasElement,
): CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null {
  try {
    // Handed off, the canvas's frames go to the compositor as they are, stretched there,
    // rather than repainted into the stage's own layer.
    if (typeof canvas.transferControlToOffscreen === 'function') {
      let offscreen = offscreens.get(canvas);
      if (!offscreen) {
        offscreen = canvas.transferControlToOffscreen();
        offscreens.set(canvas, offscreen);
      }
      return offscreen.getContext('2d');
    }
    return canvas.getContext('2d');
  } catch {
    return null;
  }
}

/** Draws the decorations of `container` on `canvas` until stopped. */
export function startEffectsLoop(canvas: HTMLCanvasElement, container: HTMLElement): EffectsLoop {
  const idle = { hold: () => {}, stop: () => {} };
  const ctx = drawingContext(canvas);
  const doc = canvas.ownerDocument;
  const probeCanvas = doc.createElement('canvas');
  probeCanvas.width = 1;
  probeCanvas.height = 1;
  const probe = ctx ? probeCanvas.getContext('2d', { willReadFrequently: true }) : null;
  if (!ctx || !probe) return idle;
  const view = doc.defaultView ?? window;

  const startedMs = view.performance.now();
  let scene: EffectsScene | null = null;
  let lastMs: number | null = null;
  let holdUntilMs = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let frame = 0;
  let stopped = false;

  const measure = () => {
    scene = readEffectsScene(container, probe);
    ctx.canvas.width = Math.max(1, Math.ceil(scene.width * EFFECTS_RESOLUTION));
    ctx.canvas.height = Math.max(1, Math.ceil(scene.height * EFFECTS_RESOLUTION));
    lastMs = null;
  };

  const draw = (nowMs: number) => {
    frame = 0;
    if (stopped) return;
    if (scene && scene.width > 0 && redrawDue(nowMs, lastMs, holdUntilMs)) {
      drawEffects(ctx, scene, nowMs - startedMs, EFFECTS_RESOLUTION);
      lastMs = nowMs;
    }
    schedule();
  };

  // The next redraw waits on a timer, so the page asks for no animation frame between
  // redraws and the compositor has nothing to do in the frames between.
  function schedule() {
    if (stopped || timer !== null || frame !== 0) return;
    const nowMs = view.performance.now();
    const dueMs = Math.max(holdUntilMs, (lastMs ?? -Infinity) + 1000 / EFFECTS_FPS - 4);
    timer = setTimeout(
      () => {
        timer = null;
        if (!stopped) frame = view.requestAnimationFrame(draw);
      },
      Math.max(0, dueMs - nowMs),
    );
  }

  measure();
  const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
  observer?.observe(container);
  frame = view.requestAnimationFrame(draw);

  return {
    hold: () => {
      holdUntilMs = view.performance.now() + EFFECTS_HOLD_MS;
      if (timer !== null) {
        clearTimeout(timer);
        timer = null;
      }
      if (frame !== 0) {
        view.cancelAnimationFrame(frame);
        frame = 0;
      }
      schedule();
    },
    stop: () => {
      stopped = true;
      if (timer !== null) clearTimeout(timer);
      if (frame !== 0) view.cancelAnimationFrame(frame);
      observer?.disconnect();
    },
  };
}
