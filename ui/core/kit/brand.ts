export const PRODUCT_NAME = 'Quarn';

export const ACCENT_GREEN = '#1ed760';
export const ACCENT_GREEN_HOVER = '#1fdf64';
export const ACCENT_GREEN_FOREGROUND = '#0a0a0a';

export interface SampleLyricSlide {
  label: string;
  lines: readonly string[];
}

// What look previews show when the operator has not picked a song.
export const SAMPLE_LYRIC_SLIDES: readonly SampleLyricSlide[] = [
  {
    label: 'Verse 1',
    lines: ['Amazing grace, how sweet the sound', 'That saved a wretch like me'],
  },
  { label: 'Verse 2', lines: ['I once was lost, but now am found', 'Was blind, but now I see'] },
];

export const SAMPLE_LYRIC_TEXT = 'Amazing grace how sweet the sound that saved a wretch like me';
