// The compact status of the background track in the run deck; pressing it opens the
// track's controls.

import { useEffect, useReducer } from 'react';
import { ACCENT_GREEN, cn } from '../../core/kit';
import { usePrefersReducedMotion } from '../stage/use-prefers-reduced-motion';
import './background-audio-pill.css';
import type { BackgroundAudioPhase, BackgroundAudioTransport } from './background-audio-types';
import { formatAudioTime } from './media-time';
import { PILL_REFRESH_MS } from './player-timing';

const PHASE_LABELS: Record<BackgroundAudioPhase, string> = {
  playing: 'Playing',
  paused: 'Paused',
  fading: 'Fading',
  blocked: 'Blocked — press Play',
};

const BAR_DELAYS_S = [0, 0.12, 0.24];
const UNKNOWN_DURATION = '—:—';

function phaseClass(phase: BackgroundAudioPhase): string {
  if (phase === 'blocked') return 'text-amber-400';
  if (phase === 'fading') return 'text-white/60';
  return 'text-[#1ed760]';
}

export interface BackgroundAudioPillProps {
  transport: BackgroundAudioTransport;
  onPress: () => void;
}

export function BackgroundAudioPill({ transport, onPress }: BackgroundAudioPillProps) {
  const reducedMotion = usePrefersReducedMotion();
  const [, redraw] = useReducer((count: number) => count + 1, 0);
  const moving = transport.playing || transport.fading;

  // The transport reads the time from the element, so a redraw shows the time of now.
  useEffect(() => {
    if (!moving) return;
    const timer = setInterval(redraw, PILL_REFRESH_MS);
    return () => clearInterval(timer);
  }, [moving]);

  const phaseLabel = PHASE_LABELS[transport.phase];
  const position = formatAudioTime(transport.currentTime);
  const duration = transport.duration > 0 ? formatAudioTime(transport.duration) : UNKNOWN_DURATION;
  const barsMove = transport.playing && !transport.muted && !reducedMotion;

  return (
    <button
      type="button"
      data-slot="background-audio-pill"
      data-phase={transport.phase}
      aria-label={`Background audio: ${transport.trackTitle}. ${phaseLabel}. ${position} of ${duration}. Open audio controls.`}
      className="inline-flex max-w-full items-center gap-2 rounded-full border border-white/10 bg-white/5 px-3 py-1 text-xs text-white hover:bg-white/10"
      onClick={onPress}
    >
      <span className="flex h-3 items-end gap-0.5" aria-hidden="true">
        {BAR_DELAYS_S.map((delay) => (
          <span
            key={delay}
            className="quarn-audio-bar block h-3 w-0.5 rounded-full"
            data-moving={barsMove}
            style={{ backgroundColor: ACCENT_GREEN, animationDelay: `${delay}s` }}
          />
        ))}
      </span>
      <span className="truncate font-medium">{transport.trackTitle}</span>
      <span className="hidden text-white/70 tabular-nums sm:inline" data-slot="audio-pill-time">
        {position} / {duration}
      </span>
      <span className={cn('font-medium', phaseClass(transport.phase))}>{phaseLabel}</span>
    </button>
  );
}
