// The confidence monitor for the people on stage: the slide now, the one coming next, the
// time of day and how long the run has been going. It only listens; it changes nothing.

import './pages.css';
import { useEffect, useState, type ReactNode } from 'react';
import type { Cue } from '../../library/cues/cue';
import {
  DEFAULT_LOOK_OVERRIDE,
  type LookOverride,
} from '../../library/look-override/look-override';
import { usePresentSubscriber, type PresentPosition } from '../channel';
import { formatRunTime, formatTimeOfDay } from './clock-text';
import { clampIndex } from './output-state';
import { PresentSlideSurface } from './present-slide-surface';
import { confidenceTempo, cueLook, nextSlideOf } from './slide-choice';
import { useDocumentClasses } from './use-document-classes';

export const CONFIDENCE_TICK_MS = 1000;

interface ConfidenceState {
  cues: Cue[] | null;
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  override: LookOverride;
  runStartedAtMs: number | null;
}

const INITIAL: ConfidenceState = {
  cues: null,
  songIndex: 0,
  slideIndex: 0,
  blackout: false,
  override: DEFAULT_LOOK_OVERRIDE,
  runStartedAtMs: null,
};

function Pane({
  title,
  accent,
  children,
}: {
  title: string;
  accent?: boolean;
  children: ReactNode;
}) {
  return (
    <section aria-label={title} className="flex min-w-0 flex-1 flex-col gap-2">
      <h2 className="text-sm font-semibold tracking-wide text-muted-foreground uppercase">
        {title}
      </h2>
      <div
        className={[
          'quarn-confidence-pane',
          accent ? 'border-2 border-app-green' : 'border border-white/15',
        ].join(' ')}
      >
        {children}
      </div>
    </section>
  );
}

function Notice({ text }: { text: string }) {
  return (
    <div className="absolute inset-0 flex items-center justify-center text-2xl text-muted-foreground">
      {text}
    </div>
  );
}

function Caption({ slot, text }: { slot: string; text: string }) {
  return (
    <p data-slot={slot} className="truncate text-lg">
      {text}
    </p>
  );
}

export function ConfidenceApp() {
  useDocumentClasses('dark', 'app-green');
  const [state, setState] = useState<ConfidenceState>(INITIAL);
  const [nowMs, setNowMs] = useState(() => Date.now());

  useEffect(() => {
    const timer = setInterval(() => setNowMs(Date.now()), CONFIDENCE_TICK_MS);
    return () => clearInterval(timer);
  }, []);

  usePresentSubscriber(
    (position: PresentPosition) =>
      setState((current) => ({
        ...current,
        songIndex: clampIndex(position.songIndex),
        slideIndex: clampIndex(position.slideIndex),
        blackout: position.blackout,
        override: position.override,
        // The timer counts from the first word of the deck and is never reset.
        runStartedAtMs: current.runStartedAtMs ?? Date.now(),
      })),
    { onSongs: (cues) => setState((current) => ({ ...current, cues })) },
  );

  const { songIndex, slideIndex, blackout, override, runStartedAtMs } = state;
  const cues = state.cues ?? [];
  const cue = cues[songIndex] ?? null;
  const next = nextSlideOf(cues, songIndex, slideIndex);
  const runText = runStartedAtMs === null ? '0:00' : formatRunTime(nowMs - runStartedAtMs);

  let now: ReactNode;
  if (blackout) now = <Notice text="Blackout" />;
  else if (cue === null) now = <Notice text="Waiting for the operator deck" />;
  else
    now = (
      <PresentSlideSurface
        cue={cue}
        slideIndex={slideIndex}
        look={cueLook(cue, override)}
        tempo={confidenceTempo(cue)}
        slideKey={`${cue.id}-${slideIndex}`}
        fitToSurface
      />
    );

  let upcoming: ReactNode;
  let upcomingCaption: string;
  if (next.kind === 'same-cue') {
    upcoming = (
      <PresentSlideSurface
        cue={next.cue}
        slideIndex={next.slideIndex}
        look={cueLook(next.cue, override)}
        tempo={confidenceTempo(next.cue)}
        slideKey={`${next.cue.id}-next-${next.slideIndex}`}
        fitToSurface
      />
    );
    upcomingCaption = `${next.cue.title} · slide ${next.slideIndex + 1}`;
  } else if (next.kind === 'next-cue') {
    upcoming = (
      <PresentSlideSurface
        cue={next.cue}
        slideIndex={0}
        look={cueLook(next.cue, override)}
        tempo={confidenceTempo(next.cue)}
        slideKey={`${next.cue.id}-next-0`}
        fitToSurface
      />
    );
    upcomingCaption = next.cue.title;
  } else {
    upcoming = <Notice text="End of setlist" />;
    upcomingCaption = 'Nothing queued';
  }

  return (
    <main
      aria-label="Confidence monitor"
      className="flex h-full flex-col gap-4 overflow-hidden bg-background p-4 text-foreground"
    >
      <header className="flex items-center justify-between gap-4">
        <h1 className="text-lg font-semibold">Confidence monitor</h1>
        <div className="flex items-center gap-6 text-2xl tabular-nums">
          <time data-slot="time-of-day">{formatTimeOfDay(new Date(nowMs))}</time>
          <span data-slot="run-timer">{`Run ${runText}`}</span>
        </div>
      </header>
      <div className="flex min-h-0 flex-1 flex-col gap-4 md:flex-row">
        <div className="flex min-w-0 flex-1 flex-col gap-2" data-slot="now">
          <Pane title="Now">{now}</Pane>
          <Caption slot="now-title" text={cue?.title ?? 'No song'} />
        </div>
        <div className="flex min-w-0 flex-1 flex-col gap-2" data-slot="next">
          <Pane title="Next" accent>
            {upcoming}
          </Pane>
          <Caption slot="next-title" text={upcomingCaption} />
        </div>
      </div>
    </main>
  );
}
