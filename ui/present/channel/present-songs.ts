// The cue list as a receiving window keeps it. Each cue keeps exactly the fields the
// stages draw; whatever else the run deck's cue objects carry (background audio, notes)
// stays in the run deck. One bad cue refuses the whole list, so a window never shows a
// program with entries silently missing and its song indexes shifted.

import type { Cue, CueMediaSlide } from '../../library/cues/cue';
import { parseScenesWithSources } from '../../library/slides/scene-validation';
import type { SlideScene } from '../../library/slides/scene-types';
import { readTempo } from '../../library/songs/tempo';
import { isPlainObject, normalizeThemeLook } from '../../library/themes/look-reader';
import { isUuid } from '../../library/themes/uuid-pattern';
import { parseMediaSource } from './media-source';
import {
  PRESENT_DEFAULT_MIME,
  PRESENT_MAX_CUES,
  PRESENT_MAX_LYRICS,
  PRESENT_MAX_MEDIA_SLIDES,
  PRESENT_MAX_MIME,
  PRESENT_MAX_TITLE,
} from './present-limits';

const KEPT_KINDS: ReadonlySet<string> = new Set(['scripture', 'image', 'video', 'deck', 'slides']);

function textUpTo(value: unknown, max: number): value is string {
  return typeof value === 'string' && value.length <= max;
}

/** Media slides of one cue: missing is none; null when the list or any source is refused. */
export function parseMediaSlides(value: unknown): CueMediaSlide[] | null {
  if (value === undefined) return [];
  if (!Array.isArray(value) || value.length > PRESENT_MAX_MEDIA_SLIDES) return null;
  const slides: CueMediaSlide[] = [];
  for (const entry of value) {
    if (!isPlainObject(entry)) return null;
    const src = parseMediaSource(entry.src);
    if (src === null) return null;
    const mime = textUpTo(entry.mime, PRESENT_MAX_MIME) ? entry.mime : PRESENT_DEFAULT_MIME;
    slides.push({ src, mime });
  }
  return slides;
}

function parseCue(value: unknown): Cue | null {
  if (!isPlainObject(value)) return null;
  const { id, title, lyrics } = value;
  if (!isUuid(id)) return null;
  if (!textUpTo(title, PRESENT_MAX_TITLE) || !textUpTo(lyrics, PRESENT_MAX_LYRICS)) return null;
  const kind = typeof value.kind === 'string' && KEPT_KINDS.has(value.kind) ? value.kind : 'song';
  const mediaSlides = parseMediaSlides(value.mediaSlides);
  if (mediaSlides === null) return null;
  let scenes: SlideScene[] = [];
  if (kind === 'slides') {
    const parsed = parseScenesWithSources(value.scenes, parseMediaSource);
    if (parsed === null) return null;
    scenes = parsed;
  }
  const slideCount =
    typeof value.slideCount === 'number' && Number.isFinite(value.slideCount)
      ? value.slideCount
      : mediaSlides.length;
  return {
    id,
    kind,
    title,
    lyrics,
    slideCount,
    themeId: isUuid(value.themeId) ? value.themeId : null,
    theme: normalizeThemeLook(value.theme),
    bpm: readTempo(value.bpm),
    tempo: readTempo(value.tempo),
    mediaSlides,
    scenes,
  };
}

/** The whole list in channel form, or null when the list or any cue in it is refused. */
export function parsePresentSongs(value: unknown): Cue[] | null {
  if (!Array.isArray(value) || value.length > PRESENT_MAX_CUES) return null;
  const cues: Cue[] = [];
  for (const entry of value) {
    const cue = parseCue(entry);
    if (cue === null) return null;
    cues.push(cue);
  }
  return cues;
}
