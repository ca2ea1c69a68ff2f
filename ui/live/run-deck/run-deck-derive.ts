// What the run deck shows and allows at one position, worked out from the
// entries and the deck state alone, so it is recomputed on every change and
// tested without a screen.
import { cueSlides, type CueSlide } from '../../library/cues';
import { effectiveTempo } from '../../library/songs/tempo';
import {
  DEFAULT_THEME_LOOK,
  type ThemeLook,
  type ThemeRecord,
} from '../../library/themes/theme-look';
import {
  applyLookOverride,
  lookOverrideTempo,
  type LookOverride,
} from '../../library/look-override/look-override';
import type { DeckSong } from '../deck/deck-types';
import type { RunDeckStatus } from './run-deck-types';

export interface RunDeckSituation {
  songs: readonly DeckSong[];
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  published: boolean;
  atEnd: boolean;
  override: LookOverride;
  scrollPaused: boolean;
  autoAdvance: boolean;
  themes: readonly ThemeRecord[];
}

export interface RunDeckDerived {
  slidesOf: readonly CueSlide[][];
  current: DeckSong | null;
  currentSlides: readonly CueSlide[];
  currentSlide: CueSlide | null;
  previousSlide: CueSlide | null;
  nextEntry: DeckSong | null;
  nextSlide: CueSlide | null;
  /** The next slide is the first of the next entry. */
  nextInNextEntry: boolean;
  look: ThemeLook;
  tempo: number;
  videoPlaying: boolean;
  status: RunDeckStatus;
  onAir: boolean;
  songCount: number;
  slideCount: number;
  position: number;
  total: number;
  canGoBack: boolean;
  canGoOn: boolean;
  nextSlideName: string;
  nextPlace: string;
  nextLabel: string;
  nextSubline: string;
  themeTitle: string;
  songChips: string[];
  /** The polite live region's text. */
  spokenStatus: string;
}

function mediaName(slide: CueSlide): string | null {
  if (slide.media?.kind === 'video') return 'Video';
  if (slide.media?.kind === 'image') return 'Image';
  return null;
}

// Entries and setlists are replaced, never changed in place, so their slides and the live
// look are made once per object: a step then hands the cards and the strip the same slide
// and look objects, and re-splits no entry's lyrics.
const slidesBySetlist = new WeakMap<readonly DeckSong[], CueSlide[][]>();
const slidesByEntry = new WeakMap<DeckSong, CueSlide[]>();
const looksByTheme = new WeakMap<ThemeLook, WeakMap<LookOverride, ThemeLook>>();

function entrySlides(song: DeckSong): CueSlide[] {
  let slides = slidesByEntry.get(song);
  if (slides === undefined) {
    slides = cueSlides(song);
    slidesByEntry.set(song, slides);
  }
  return slides;
}

function setlistSlides(songs: readonly DeckSong[]): CueSlide[][] {
  let slides = slidesBySetlist.get(songs);
  if (slides === undefined) {
    slides = songs.map(entrySlides);
    slidesBySetlist.set(songs, slides);
  }
  return slides;
}

function liveLook(theme: ThemeLook, override: LookOverride): ThemeLook {
  let byOverride = looksByTheme.get(theme);
  if (byOverride === undefined) {
    byOverride = new WeakMap();
    looksByTheme.set(theme, byOverride);
  }
  let look = byOverride.get(override);
  if (look === undefined) {
    look = applyLookOverride(theme, override);
    byOverride.set(override, look);
  }
  return look;
}

export function deriveRunDeck(s: RunDeckSituation): RunDeckDerived {
  const slidesOf = setlistSlides(s.songs);
  const current = s.songs[s.songIndex] ?? null;
  const currentSlides = slidesOf[s.songIndex] ?? [];
  const currentSlide = currentSlides[s.slideIndex] ?? currentSlides[0] ?? null;

  const before = slidesOf[s.songIndex - 1];
  const previousSlide =
    currentSlides[s.slideIndex - 1] ?? (before !== undefined ? (before.at(-1) ?? null) : null);
  const nextInEntry = currentSlides[s.slideIndex + 1] ?? null;
  const nextEntry = s.songs[s.songIndex + 1] ?? null;
  const nextEntryFirst = slidesOf[s.songIndex + 1]?.[0] ?? null;
  const nextSlide = nextInEntry ?? nextEntryFirst;
  const nextInNextEntry = nextInEntry === null && nextEntryFirst !== null;

  const look = liveLook(current?.theme ?? DEFAULT_THEME_LOOK, s.override);
  const tempo = effectiveTempo(lookOverrideTempo(s.override), current?.tempo, current?.bpm);
  const status: RunDeckStatus = s.blackout
    ? 'blackout'
    : s.published
      ? s.atEnd
        ? 'end'
        : 'live'
      : 'ready';
  const onAir = s.published && !s.blackout;

  let total = 0;
  let position = 0;
  slidesOf.forEach((slides, index) => {
    total += slides.length;
    if (index < s.songIndex) position += slides.length;
  });
  if (currentSlide !== null) position += s.slideIndex + 1;

  const canGoOn = nextSlide !== null && (!nextInNextEntry || s.autoAdvance);
  const nextSlideName =
    nextSlide === null ? 'Next slide' : (nextSlide.label ?? mediaName(nextSlide) ?? 'Next slide');
  const nextPlace =
    nextSlide === null
      ? 'End of setlist'
      : nextInNextEntry
        ? `Next song · ${nextEntry?.title ?? ''}${s.autoAdvance ? '' : ' (auto-advance is off)'}`
        : `Same song · slide ${s.slideIndex + 2} of ${currentSlides.length}`;
  const nextSubline = canGoOn
    ? nextSlideName
    : nextSlide !== null
      ? 'Last slide · Auto-advance is off'
      : 'Last slide';

  const themeTitle = s.themes.find((theme) => theme.id === current?.themeId)?.title ?? 'Default';
  const songChips: string[] = [];
  if (current?.kind === 'song') {
    if (look.effect === 'karaoke') songChips.push('Karaoke on');
    if (look.effect === 'continuous_scroll')
      songChips.push(s.scrollPaused ? 'Scroll paused' : 'Continuous scroll');
    songChips.push(`${tempo} BPM`, `Theme: ${themeTitle}`);
  }

  let spokenStatus = '';
  if (s.songs.length > 0) {
    if (s.blackout) spokenStatus = 'Blackout on. Screens are black.';
    else {
      const title = current !== null && current.title !== '' ? current.title : 'Song';
      spokenStatus = `${title}, slide ${s.slideIndex + 1} of ${currentSlides.length}`;
      if (currentSlide?.label) spokenStatus += `, ${currentSlide.label}`;
      if (onAir) spokenStatus += ', on air';
    }
  }

  return {
    slidesOf,
    current,
    currentSlides,
    currentSlide,
    previousSlide,
    nextEntry,
    nextSlide,
    nextInNextEntry,
    look,
    tempo,
    videoPlaying: currentSlide?.media?.kind === 'video',
    status,
    onAir,
    songCount: s.songs.length,
    slideCount: currentSlides.length,
    position,
    total,
    canGoBack: previousSlide !== null,
    canGoOn,
    nextSlideName,
    nextPlace,
    nextLabel: nextSlide === null ? 'End of setlist' : 'Next slide',
    nextSubline,
    themeTitle,
    songChips,
    spokenStatus,
  };
}

/** The resume dialog's sentence for the offered place. */
export function resumeSentence(
  songs: readonly DeckSong[],
  offer: { songIndex: number; slideIndex: number },
): string {
  const title = songs[offer.songIndex]?.title;
  const where = title !== undefined && title !== '' ? title : `set ${offer.songIndex + 1}`;
  return `This program is live at ${where}, slide ${offer.slideIndex + 1}.`;
}
