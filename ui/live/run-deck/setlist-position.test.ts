// Where the show stands after a setlist change under a run.
import { describe, expect, it } from 'vitest';
import { cue } from '../operations/testing/cues';
import { placeAfterSetlistChange } from './setlist-position';
import type { RunDeckItem } from './run-deck-item';

const item = (id: string, slides: number): RunDeckItem => ({
  entryId: id,
  song: {
    ...cue({
      id,
      kind: 'song',
      lyrics: Array.from({ length: slides }, (_, n) => `line ${n}`).join('\n\n'),
    }),
    backgroundAudio: null,
  },
  tag: null,
});
const a = item('a', 2);
const b = item('b', 3);
const c = item('c', 4);

describe('the live entry through setlist changes', () => {
  it.each([
    {
      what: 'an entry above the live one removed',
      after: [b, c],
      expected: { songIndex: 0, slideIndex: 2 },
    },
    { what: 'an entry below removed', after: [a, b], expected: { songIndex: 1, slideIndex: 2 } },
    {
      what: 'the live entry moved to the top',
      after: [b, a, c],
      expected: { songIndex: 0, slideIndex: 2 },
    },
    { what: 'the live entry removed', after: [a, c], expected: { songIndex: 1, slideIndex: 0 } },
    {
      what: 'the live entry, the last one, removed',
      before: [a, b],
      after: [a],
      expected: { songIndex: 0, slideIndex: 0 },
    },
    { what: 'every entry removed', after: [], expected: { songIndex: 0, slideIndex: 0 } },
  ])('$what', ({ before = [a, b, c], after, expected }) => {
    expect(placeAfterSetlistChange(before, after, { songIndex: 1, slideIndex: 2 })).toEqual(
      expected,
    );
  });

  it('clamps the slide when the live entry came back shorter', () => {
    const shorter = item('b', 1);
    expect(placeAfterSetlistChange([a, b], [a, shorter], { songIndex: 1, slideIndex: 2 })).toEqual({
      songIndex: 1,
      slideIndex: 0,
    });
  });
});
