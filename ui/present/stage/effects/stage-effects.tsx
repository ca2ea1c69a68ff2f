import './stage-effects.css';
import { useEffect, useLayoutEffect, useRef } from 'react';
import type { ThemeBackground } from '../../../library/themes/theme-look';
import { usePrefersReducedMotion } from '../use-prefers-reduced-motion';
import { startEffectsLoop, type EffectsLoop } from './effects-canvas';

const LAYERS = ['orb-a', 'orb-b', 'orb-c', 'leak', 'veil', 'grain'] as const;

/**
 * The background's decorative layers: orbs, light leak, vignette and film grain. A still
 * set (and every set while the system asks for reduced motion) shows the layers standing;
 * a moving one draws the orbs, leak and vignette on one small canvas that the compositor
 * stretches over the stage, redrawn a few times a second and held for a moment after
 * every slide change. Only the stage that fills a window moves, so a deck card or a
 * thumbnail never keeps the compositor busy for the screen that the audience watches.
 */
export function StageEffects({
  background,
  still = false,
  customColor = null,
  slideKey,
}: {
  background: ThemeBackground;
  still?: boolean;
  /** The look's custom colour, which the layers of a custom background are tinted from. */
  customColor?: string | null;
  /** A change holds the decorations for a moment, so the new slide's frames draw alone. */
  slideKey?: string;
}) {
  const reducedMotion = usePrefersReducedMotion();
  const moving = !still && !reducedMotion;
  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const loopRef = useRef<EffectsLoop | null>(null);

  useEffect(() => {
    const container = containerRef.current;
    const canvas = canvasRef.current;
    if (!moving || !container || !canvas) return;
    const loop = startEffectsLoop(canvas, container);
    loopRef.current = loop;
    return () => {
      loop.stop();
      loopRef.current = null;
    };
  }, [moving, background, customColor]);

  // Before the frame that shows the new slide, so no redraw lands in it.
  useLayoutEffect(() => {
    loopRef.current?.hold();
  }, [slideKey]);

  const className = `quarn-fx quarn-fx-${background}${moving ? ' quarn-fx-moving' : ' quarn-fx-still'}`;
  return (
    <div ref={containerRef} aria-hidden data-slot="stage-effects" className={className}>
      {LAYERS.map((layer) => (
        <div key={layer} className={`quarn-fx-${layer}`} />
      ))}
      {moving ? <canvas ref={canvasRef} className="quarn-fx-canvas" /> : null}
    </div>
  );
}
