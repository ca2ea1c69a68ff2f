// One slide of one cue, filling its box: a custom slide, a picture or video, or lyrics.

import { useMemo } from 'react';
import { cueSlides, type Cue } from '../../library/cues';
import type { ThemeLook } from '../../library/themes/theme-look';
import type { VideoClock } from '../channel';
import { MediaPlayer } from '../players/media-player';
import { SceneView } from '../renderers/scene-view';
import { LyricStage } from '../stage/lyric-stage';
import { slideAt } from './slide-choice';

export interface PresentSlideSurfaceProps {
  cue: Cue | null | undefined;
  slideIndex: number;
  look: ThemeLook;
  tempo: number;
  /**
   * The deck's pause of continuous scroll. The look drawn live never scrolls
   * continuously, so there is nothing for it to hold yet; it is carried so the surface
   * keeps one shape for both pages.
   */
  scrollPaused?: boolean;
  /** The deck's clock of a video slide; null until the first arrives. */
  videoClock?: VideoClock | null;
  slideKey: string;
  /**
   * Lyrics sized to the surface's own width and scaled down until they fit, for a
   * surface smaller than the window (the confidence panes). Without it the text
   * follows the window width, which suits a surface that fills the window.
   */
  fitToSurface?: boolean;
}

const SURFACE = 'quarn-present-surface';

export function PresentSlideSurface({
  cue,
  slideIndex,
  look,
  tempo,
  videoClock = null,
  slideKey,
  fitToSurface = false,
}: PresentSlideSurfaceProps) {
  const slides = useMemo(() => (cue ? cueSlides(cue) : []), [cue]);
  if (!cue) return <div data-slot="present-surface" data-kind="empty" className={SURFACE} />;

  const slide = slideAt(slides, slideIndex);
  if (slide?.scene)
    return (
      <div data-slot="present-surface" data-kind="scene" className={`${SURFACE} bg-black`}>
        <SceneView scene={slide.scene} fit animate />
      </div>
    );

  if (slide?.media)
    return (
      <div
        data-slot="present-surface"
        data-kind={slide.media.kind}
        className={`${SURFACE} bg-black`}
      >
        <MediaPlayer
          kind={slide.media.kind}
          src={slide.media.src}
          title={cue.title || 'Media'}
          // Following even before the first clock: the video then waits at its start.
          sync={slide.media.kind === 'video' ? videoClock : undefined}
        />
      </div>
    );

  return (
    <div data-slot="present-surface" data-kind="lyrics" className={SURFACE}>
      <LyricStage
        look={look}
        lines={slide?.lines ?? []}
        label={slide?.label ?? null}
        slideKey={slideKey}
        effect={look.effect}
        tempo={tempo}
        fluidType
        fill={!fitToSurface}
      />
    </div>
  );
}
