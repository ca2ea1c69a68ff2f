// The lyrics field's slicing state, shared by the editor and the wizard: the
// text, and the lyrics from before the last auto slice so Reset slice can give
// them back exactly.
import { useState } from 'react';
import { autoSliceLyrics, mergeLyricSections, parseLinesPerSlide } from '../../lyrics/slicing';

export interface LyricsSlicing {
  lyrics: string;
  /** Typed or replaced text; a picked search result also forgets the pre-slice text. */
  setLyrics: (lyrics: string) => void;
  forgetPreSlice: () => void;
  /** Throws the lines-per-slide message and leaves the lyrics alone on a bad value. */
  slice: (linesPerSlide: string) => void;
  canReset: boolean;
  reset: () => void;
}

export function useLyricsSlicing(initial: string): LyricsSlicing {
  const [lyrics, setLyrics] = useState(initial);
  const [preSlice, setPreSlice] = useState<string | null>(null);
  return {
    lyrics,
    setLyrics,
    forgetPreSlice: () => setPreSlice(null),
    slice: (linesPerSlide) => {
      const sliced = autoSliceLyrics(lyrics, parseLinesPerSlide(linesPerSlide));
      setPreSlice(lyrics);
      setLyrics(sliced);
    },
    canReset: preSlice !== null || /\n\n/.test(lyrics.replace(/\r\n/g, '\n')),
    reset: () => {
      setLyrics(preSlice ?? mergeLyricSections(lyrics));
      setPreSlice(null);
    },
  };
}
