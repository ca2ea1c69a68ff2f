// How one particle is drawn on the canvas, at its position and rotation, in the
// look's particle colour. Coordinates are CSS pixels; the caller scales the context.

import type { ParticleDrawing } from './particle-config';
import type { Particle } from './particle-field';

/** The part of the 2D context the drawings use. */
export type ParticleContext = Pick<
  CanvasRenderingContext2D,
  | 'save'
  | 'restore'
  | 'translate'
  | 'rotate'
  | 'beginPath'
  | 'closePath'
  | 'moveTo'
  | 'lineTo'
  | 'bezierCurveTo'
  | 'arc'
  | 'ellipse'
  | 'fill'
  | 'stroke'
  | 'fillRect'
  | 'fillStyle'
  | 'strokeStyle'
  | 'lineWidth'
  | 'globalAlpha'
>;

const TAU = Math.PI * 2;

function star(ctx: ParticleContext, outer: number, inner: number): void {
  ctx.beginPath();
  for (let point = 0; point < 10; point += 1) {
    const radius = point % 2 === 0 ? outer : inner;
    const angle = -Math.PI / 2 + (point * Math.PI) / 5;
    const x = Math.cos(angle) * radius;
    const y = Math.sin(angle) * radius;
    if (point === 0) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  }
  ctx.closePath();
  ctx.fill();
}

function disc(ctx: ParticleContext, radius: number): void {
  ctx.beginPath();
  ctx.arc(0, 0, radius, 0, TAU);
  ctx.fill();
}

/** Draws one particle with its frame opacity; a particle at opacity 0 is skipped. */
export function drawParticle(
  ctx: ParticleContext,
  particle: Particle,
  drawing: ParticleDrawing,
  fill: string,
): void {
  if (particle.opacity <= 0) return;
  const r = particle.r;
  ctx.save();
  ctx.translate(particle.x, particle.y);
  ctx.rotate(particle.rotation);
  ctx.fillStyle = fill;
  ctx.strokeStyle = fill;
  ctx.globalAlpha = particle.opacity;
  switch (drawing) {
    case 'sparkles':
      ctx.globalAlpha = particle.opacity * (0.55 + 0.45 * Math.sin(particle.phase));
      ctx.lineWidth = Math.max(1, 0.22 * r);
      ctx.beginPath();
      for (let arm = 0; arm < 4; arm += 1) {
        const angle = (arm * Math.PI) / 4;
        const dx = Math.cos(angle) * 1.4 * r;
        const dy = Math.sin(angle) * 1.4 * r;
        ctx.moveTo(-dx, -dy);
        ctx.lineTo(dx, dy);
      }
      ctx.stroke();
      break;
    case 'hearts':
      ctx.beginPath();
      ctx.moveTo(0, 0.3 * r);
      ctx.bezierCurveTo(r, -0.5 * r, 1.4 * r, 0.6 * r, 0, 1.3 * r);
      ctx.bezierCurveTo(-1.4 * r, 0.6 * r, -r, -0.5 * r, 0, 0.3 * r);
      ctx.fill();
      break;
    case 'petals':
      ctx.beginPath();
      ctx.ellipse(0, 0, 1.1 * r, 0.55 * r, 0, 0, TAU);
      ctx.fill();
      break;
    case 'leaves':
      ctx.beginPath();
      ctx.ellipse(0, 0, 1.1 * r * 1.2, 0.55 * r * 0.65, 0, 0, TAU);
      ctx.fill();
      break;
    case 'square':
      ctx.fillRect(-r, -r, 2 * r, 2 * r);
      break;
    case 'triangle':
      ctx.beginPath();
      ctx.moveTo(0, -r);
      ctx.lineTo(r, r);
      ctx.lineTo(-r, r);
      ctx.closePath();
      ctx.fill();
      break;
    case 'ring':
      ctx.lineWidth = Math.max(1.5, 0.22 * r);
      ctx.beginPath();
      ctx.arc(0, 0, r, 0, TAU);
      ctx.stroke();
      break;
    case 'star':
      star(ctx, r, 0.45 * r);
      break;
    case 'bokeh':
      ctx.globalAlpha = particle.opacity * 0.55;
      disc(ctx, 1.35 * r);
      break;
    default:
      disc(ctx, r);
  }
  ctx.restore();
}
