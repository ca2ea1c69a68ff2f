import './renderers.css';
import type { Cue } from '../../library/cues/cue';
import type { CueSlide } from '../../library/cues/cue-slide';
import { staticEffect } from '../../library/themes/look-reader';
import type { ThemeLook } from '../../library/themes/theme-look';
import { MediaPlayer } from '../players/media-player';
import { LyricStage } from '../stage/lyric-stage';
import { SceneView } from './scene-view';

export interface NextSlidePreviewProps {
  slide: CueSlide | null | undefined;
  cue: Cue | null | undefined;
  slideIndex: number;
  look: ThemeLook;
  tempo?: number | null;
  fluidType?: boolean;
}

/** The run deck's look at what comes next: a scene, a picture, a video or lyric lines. */
export function NextSlidePreview({
  slide,
  cue,
  slideIndex,
  look,
  tempo,
  fluidType = true,
}: NextSlidePreviewProps) {
  if (!slide || !cue) return null;

  if (slide.scene)
    return (
      <div data-slot="next-slide" data-kind="scene" className="quarn-next-slide">
        <SceneView scene={slide.scene} fit animate />
      </div>
    );

  if (slide.media) {
    const { kind, src } = slide.media;
    if (!src) return null;
    return (
      <div data-slot="next-slide" data-kind={kind} className="quarn-next-slide">
        {kind === 'image' ? (
          <img src={src} alt="" loading="lazy" draggable={false} className="quarn-next-media" />
        ) : (
          // A look ahead: silent, no controls, and no clock, so nothing follows it.
          <MediaPlayer kind="video" src={src} title={cue.title || 'Media'} muted />
        )}
      </div>
    );
  }

  return (
    <LyricStage
      look={look}
      lines={slide.lines}
      label={slide.label}
      slideKey={`${cue.id}-next-${slideIndex}`}
      effect={staticEffect(look.effect)}
      tempo={tempo}
      fluidType={fluidType}
    />
  );
}
