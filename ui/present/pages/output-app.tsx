// The audience output: the current slide or the live passage, full-size on a 16:9 stage
// with the applied overlays. It follows the run deck through the present channel and
// also reads the stored live state itself, so a missed message is made good.

import './pages.css';
import { useCallback, useRef, useState } from 'react';
import { Button } from '../../core/kit';
import type { BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues/cue';
import type { PlainObject } from '../../library/themes/look-reader';
import { usePresentSubscriber, type PresentPosition } from '../channel';
import { useBackgroundAudio } from '../players/use-background-audio';
import { BibleLiveStage } from '../renderers/bible-live-stage';
import { OverlayLayer } from '../renderers/overlay-layer';
import { StageFrame } from '../renderers/stage-frame';
import {
  INITIAL_OUTPUT_STATE,
  withBibleLive,
  withOverlaysMessage,
  withPosition,
  type OutputState,
} from './output-state';
import { PresentSlideSurface } from './present-slide-surface';
import { cueLook, outputTempo, slideKeyOf } from './slide-choice';
import { useDocumentClasses } from './use-document-classes';
import { useFullscreen } from './use-fullscreen';
import { useOutputFollowPoll, type FollowRead } from './use-output-follow-poll';

export interface OutputAppProps {
  /** The stored-state read (the entry point's reads the page's own database handle). */
  followRead: FollowRead;
}

function FullscreenButton({ active, toggle }: { active: boolean; toggle: () => void }) {
  return (
    <Button
      type="button"
      variant="secondary"
      size="sm"
      className="quarn-fullscreen-button"
      aria-label={active ? 'Exit fullscreen' : 'Enter fullscreen'}
      aria-pressed={active}
      title={active ? 'Exit fullscreen (F)' : 'Fullscreen (F)'}
      onClick={toggle}
    >
      {active ? 'Exit fullscreen' : 'Fullscreen'}
    </Button>
  );
}

export function OutputApp({ followRead }: OutputAppProps) {
  useDocumentClasses('dark', 'app-green');
  const [state, setState] = useState<OutputState>(INITIAL_OUTPUT_STATE);
  const fullscreen = useFullscreen();

  const onState = useCallback(
    (position: PresentPosition) => setState((current) => withPosition(current, position)),
    [],
  );
  // When the position on screen was made: the `madeAt` of the last position message applied
  // or the `updatedAt` of the last stored row applied. Either source can run behind the
  // other (the deck's poll repeats a phone's step after the next one was stored; the deck
  // stores after it posts), so a message or a row made before it is skipped. One without a
  // time is always taken and leaves the clock as it was.
  const shownAt = useRef<number | null>(null);
  const olderThanShown = useCallback(
    (madeAt: number | null) =>
      madeAt !== null && shownAt.current !== null && madeAt < shownAt.current,
    [],
  );
  const onTimedState = useCallback(
    (position: PresentPosition, madeAt: number | null) => {
      if (olderThanShown(madeAt)) return false;
      if (madeAt !== null) shownAt.current = madeAt;
      onState(position);
      return true;
    },
    [onState, olderThanShown],
  );
  const onBibleLive = useCallback(
    (bibleLive: BibleLive | null) => setState((current) => withBibleLive(current, bibleLive)),
    [],
  );

  usePresentSubscriber(onTimedState, {
    onSongs: (cues: Cue[]) => setState((current) => ({ ...current, cues })),
    onBibleLive,
    onVideo: (videoClock) => setState((current) => ({ ...current, videoClock })),
    onSongAudio: (songAudioClock) => setState((current) => ({ ...current, songAudioClock })),
    onOverlays: (message: PlainObject) =>
      setState((current) => withOverlaysMessage(current, message)),
  });
  useOutputFollowPoll(onTimedState, onBibleLive, followRead, olderThanShown);

  const { cues, songIndex, slideIndex, blackout, override, bibleLive, overlays } = state;
  const cue = cues[songIndex] ?? null;
  const look = cueLook(cue, override);
  const tempo = outputTempo(cue, override);

  // Cues reach this window without background-audio settings, so this follower has no
  // source and stays silent; it is kept so the page plays what the deck would give it.
  const backgroundAudio = useBackgroundAudio(
    songIndex,
    slideIndex,
    blackout,
    null,
    null,
    false,
    state.songAudioClock,
  );

  // A blackout wins over everything: passage, slide and overlays alike.
  return (
    <main
      aria-label="Projection output"
      data-slot="output-area"
      data-blackout={blackout ? 'true' : 'false'}
      className="quarn-output-area"
    >
      {blackout ? null : (
        <StageFrame>
          <div data-slot="output-layer" className="quarn-output-layer">
            {bibleLive !== null ? (
              <BibleLiveStage live={bibleLive} look={look} />
            ) : (
              <PresentSlideSurface
                cue={cue}
                slideIndex={slideIndex}
                look={look}
                tempo={tempo}
                scrollPaused={state.scrollPaused}
                videoClock={state.videoClock}
                slideKey={slideKeyOf(cue, songIndex, slideIndex)}
              />
            )}
            <OverlayLayer
              set={overlays}
              look={look}
              blackout={blackout}
              mode="live"
              fadeKey={overlays?.rev}
              embedded
            />
          </div>
        </StageFrame>
      )}
      {backgroundAudio.audioElements}
      {fullscreen.supported ? (
        <FullscreenButton active={fullscreen.active} toggle={fullscreen.toggle} />
      ) : null}
    </main>
  );
}
