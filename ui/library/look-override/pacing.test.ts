import { describe, expect, it } from 'vitest';
import { programPacing, type PacingSong } from './pacing';

/** Lyrics that split into exactly `count` slides. */
const lyricsOf = (count: number) =>
  Array.from({ length: count }, (_, i) => `Line ${i + 1}`).join('\n\n');
const song = (slides: number, tempo: unknown = null, bpm: unknown = null): PacingSong => ({
  lyrics: lyricsOf(slides),
  tempo,
  bpm,
});

describe('programPacing', () => {
  it.each([
    [
      '20 slides at 120 BPM is 10 s, shown as 1 minute',
      1,
      0,
      [song(20, null, 120)],
      { minutes: 1, slides: 20, timeless: 0 },
    ],
    [
      'the override tempo wins while on',
      1,
      30,
      [song(60, 120)],
      { minutes: 2, slides: 60, timeless: 0 },
    ],
    [
      'an override switched off uses the song tempo',
      0,
      30,
      [song(60, 120)],
      { minutes: 1, slides: 60, timeless: 0 },
    ],
    [
      'a song without tempo or BPM is timed at 90 and counted',
      1,
      null,
      [song(180), song(90, 90)],
      { minutes: 3, slides: 270, timeless: 1 },
    ],
    [
      'no lyric slides gives nothing',
      1,
      120,
      [song(0), song(0, 100)],
      { minutes: 0, slides: 0, timeless: 0 },
    ],
    ['no songs gives nothing', 1, null, [], { minutes: 0, slides: 0, timeless: 0 }],
    [
      'a tempo override of 0 is ignored',
      1,
      0,
      [song(120, 60)],
      { minutes: 2, slides: 120, timeless: 0 },
    ],
    [
      'a negative stored tempo counts as none',
      1,
      -120,
      [song(90, -5, 0)],
      { minutes: 1, slides: 90, timeless: 1 },
    ],
    [
      'minutes are rounded to the nearest whole',
      1,
      null,
      [song(225, 90)],
      { minutes: 3, slides: 225, timeless: 0 },
    ],
  ])('%s', (_, overrideEnabled, tempoOverride, songs, expected) => {
    expect(programPacing({ programId: 'p', overrideEnabled, tempoOverride, songs })).toEqual({
      programId: 'p',
      ...expected,
    });
  });

  it('counts six-line slides of long blocks, not blocks', () => {
    const long = {
      lyrics: Array.from({ length: 13 }, (_, i) => `Line ${i}`).join('\n'),
      tempo: 60,
      bpm: null,
    };
    expect(
      programPacing({ programId: 'p', overrideEnabled: 1, tempoOverride: null, songs: [long] })
        .slides,
    ).toBe(3);
  });
});
