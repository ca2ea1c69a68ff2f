// A setlist item reduced to what the run deck and the output windows draw, and the
// slides the run deck steps through for it.

import { splitLyricSlides } from '../lyrics/slide-split';
import { scenesForDisplay, sceneSummaryLines } from '../slides/scene-forms';
import type { SlideScene } from '../slides/scene-types';
import {
  DEFAULT_PARTICLE_SETTINGS,
  DEFAULT_THEME_LOOK,
  type ThemeLook,
} from '../themes/theme-look';
import type { CueSlide } from './cue-slide';

/** Media items may bring kinds of their own; they are shown like pictures. */
export type CueKind = 'song' | 'scripture' | 'slides' | 'video' | 'image' | 'deck' | (string & {});

export interface CueMediaSlide {
  src: string;
  mime: string | null;
}

export interface Cue {
  id: string;
  kind: CueKind;
  title: string;
  /** Lyrics for songs, the fitted passage for scripture, empty otherwise. */
  lyrics: string;
  slideCount: number;
  themeId: string | null;
  theme: ThemeLook;
  bpm: number | null;
  tempo: number | null;
  mediaSlides: CueMediaSlide[];
  /** Display form; kind `slides` only. */
  scenes: SlideScene[];
}

/** The song fields a cue is made from. */
export interface CueSongSource {
  id: string;
  title: string;
  lyrics: string;
  slideCount: number;
  themeId: string | null;
  theme: ThemeLook;
  bpm: number | null;
  tempo: number | null;
}

/** The media item fields a cue is made from; a slide deck comes as kind `slides`. */
export interface CueMediaSource {
  id: string;
  title: string;
  kind: string;
  slides: readonly { src: string; mime: string | null }[];
  scenes: readonly SlideScene[];
}

export function cueFromSong(song: CueSongSource): Cue {
  return {
    id: song.id,
    kind: 'song',
    title: song.title,
    lyrics: song.lyrics,
    slideCount: song.slideCount,
    themeId: song.themeId,
    theme: song.theme,
    bpm: song.bpm,
    tempo: song.tempo,
    mediaSlides: [],
    scenes: [],
  };
}

export function cueFromMedia(item: CueMediaSource): Cue {
  const isDeck = item.kind === 'slides';
  return {
    id: item.id,
    kind: item.kind,
    title: item.title,
    lyrics: '',
    slideCount: isDeck ? item.scenes.length : item.slides.length,
    themeId: null,
    theme: { ...DEFAULT_THEME_LOOK, particle: { ...DEFAULT_PARTICLE_SETTINGS } },
    bpm: null,
    tempo: null,
    mediaSlides: item.slides.map((slide) => ({ src: slide.src, mime: slide.mime })),
    scenes: isDeck ? scenesForDisplay(item.scenes) : [],
  };
}

type CueSlideSource = Pick<Cue, 'title' | 'lyrics' | 'mediaSlides' | 'scenes'> & {
  kind?: CueKind | null;
};

function sceneSlides(cue: CueSlideSource): CueSlide[] {
  if (cue.scenes.length === 0)
    return [{ id: '0', label: cue.title, lines: ['Slides unavailable'] }];
  return cue.scenes.map((scene, index) => ({
    id: String(index),
    label: `Slide ${index + 1}`,
    lines: sceneSummaryLines(scene),
    scene,
  }));
}

function videoSlides(cue: CueSlideSource): CueSlide[] {
  const src = cue.mediaSlides[0]?.src ?? '';
  if (src === '') return [{ id: '0', label: cue.title, lines: ['Video unavailable'] }];
  return [{ id: '0', label: cue.title, lines: [], media: { kind: 'video', src } }];
}

function pictureSlides(cue: CueSlideSource): CueSlide[] {
  if (cue.mediaSlides.length === 0)
    return [{ id: '0', label: cue.title, lines: ['Media unavailable'] }];
  return cue.mediaSlides.map((slide, index) => {
    const label = cue.kind === 'deck' ? `Slide ${index + 1}` : cue.title;
    return slide.src
      ? { id: String(index), label, lines: [], media: { kind: 'image', src: slide.src } }
      : { id: String(index), label, lines: ['Media unavailable'] };
  });
}

export function cueSlides(cue: CueSlideSource): CueSlide[] {
  switch (cue.kind) {
    case undefined:
    case null:
    case '':
    case 'song':
    case 'scripture':
      return splitLyricSlides(cue.lyrics);
    case 'slides':
      return sceneSlides(cue);
    case 'video':
      return videoSlides(cue);
    default:
      return pictureSlides(cue);
  }
}
