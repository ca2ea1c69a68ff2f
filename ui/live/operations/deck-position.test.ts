import { describe, expect, it } from 'vitest';
import { nextDeckPosition, type DeckPosition, type StepDirection } from './deck-position';
import { cue, lyricsOf } from './testing/cues';

// Entries of 3 and 2 lyric slides.
const program = [cue({ lyrics: lyricsOf(3) }), cue({ lyrics: lyricsOf(2) })];

describe('nextDeckPosition', () => {
  it.each<[StepDirection, number, number, DeckPosition | null]>([
    ['next', 0, 0, { songIndex: 0, slideIndex: 1 }],
    ['next', 0, 2, { songIndex: 1, slideIndex: 0 }],
    ['next', 1, 1, null],
    // A stale slide index past the entry's end still moves on to the next entry.
    ['next', 0, 7, { songIndex: 1, slideIndex: 0 }],
    ['prev', 1, 1, { songIndex: 1, slideIndex: 0 }],
    ['prev', 1, 0, { songIndex: 0, slideIndex: 2 }],
    ['prev', 0, 0, null],
    ['next', 2, 0, null],
    ['prev', -1, 0, null],
    ['next', 0.5, 0, null],
  ])('%s from (%i, %i) gives %j', (direction, songIndex, slideIndex, expected) => {
    expect(nextDeckPosition(program, songIndex, slideIndex, direction)).toEqual(expected);
  });

  it('has no position in an empty program', () => {
    expect(nextDeckPosition([], 0, 0, 'next')).toBeNull();
    expect(nextDeckPosition([], 0, 0, 'prev')).toBeNull();
  });

  it('lands on the only slide of an entry without media or lyrics', () => {
    const withPicture = [
      cue({ kind: 'image', title: 'Announcements' }),
      cue({ lyrics: lyricsOf(2) }),
    ];

    expect(nextDeckPosition(withPicture, 1, 0, 'prev')).toEqual({ songIndex: 0, slideIndex: 0 });
    expect(nextDeckPosition(withPicture, 0, 0, 'next')).toEqual({ songIndex: 1, slideIndex: 0 });
  });
});
