import type { SlideScene } from '../slides/scene-types';

/** One step of the run deck: a lyric slide, a custom slide or a picture/video. */
export interface CueSlide {
  /** The slide's index as decimal text, "0" for the first. */
  id: string;
  label: string | null;
  lines: string[];
  /** Custom-slide cues only. */
  scene?: SlideScene;
  /** Media cues whose file has a source. */
  media?: { kind: 'image' | 'video'; src: string };
}
