import { useEffect, useRef } from 'react';
import { particlesEnabled } from '../../../library/themes/particles';
import type { ThemeLook } from '../../../library/themes/theme-look';
import { particleConfig, particleRestartKey, type ParticleConfig } from './particle-config';
import { startParticleLoop } from './particle-loop';

export interface ParticleCanvasProps {
  look: Pick<ThemeLook, 'background' | 'customColor' | 'particle'>;
  reducedMotion: boolean;
}

/** The look's particle layer over the stage, or nothing when particles are off. */
export function ParticleCanvas({ look, reducedMotion }: ParticleCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const on = particlesEnabled(look.particle) && !reducedMotion;
  // Callers hand in a fresh look object on every render; the animation restarts only
  // when something the particles depend on changes, so both travel as plain text.
  const restartKey = particleRestartKey(look);
  const configText = JSON.stringify(particleConfig(look));

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!on || !canvas) return;
    return startParticleLoop(canvas, JSON.parse(configText) as ParticleConfig);
  }, [on, restartKey, configText]);

  if (!on) return null;
  return (
    <canvas ref={canvasRef} aria-hidden data-slot="particle-canvas" className="quarn-particles" />
  );
}
