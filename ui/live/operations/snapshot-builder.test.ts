import { describe, expect, it } from 'vitest';
import { bibleLiveFixture } from '../present/testing/live-fixtures';
import { buildPresentSnapshot } from './snapshot-builder';
import { cue, lyricsOf } from './testing/cues';

const AT = '2025-03-02T10:15:00.000Z';

const song = cue({
  title: 'Great Is Thy Faithfulness',
  lyrics:
    'Verse 1:\nGreat is Thy faithfulness\nO God my Father\n\n \n\nChorus:\nMorning by morning',
});
const blankSlides = cue({ title: '', lyrics: '' });
const untitledDeck = cue({
  kind: 'deck',
  title: '',
  mediaSlides: [{ src: 'https://x.test/a.png', mime: 'image/png' }],
});
const titledPicture = cue({
  kind: 'image',
  title: 'Welcome',
  mediaSlides: [{ src: 'https://x.test/w.png', mime: null }],
});
const cues = [song, blankSlides, untitledDeck, titledPicture];

describe('buildPresentSnapshot', () => {
  it.each<[string, number, number, object]>([
    [
      'a lyric slide: the title and its non-blank lines',
      0,
      0,
      {
        title: 'Great Is Thy Faithfulness',
        lines: ['Great is Thy faithfulness', 'O God my Father'],
      },
    ],
    [
      'a slide index past the end is clamped to the last slide',
      0,
      9,
      { title: 'Great Is Thy Faithfulness', lines: ['Morning by morning'] },
    ],
    [
      'a negative slide index is clamped to the first',
      0,
      -3,
      {
        title: 'Great Is Thy Faithfulness',
        lines: ['Great is Thy faithfulness', 'O God my Father'],
      },
    ],
    ['a slide without text and an entry without title or label: nothing to title', 1, 0, {}],
    ['a picture without a title falls back to its slide label', 2, 0, { title: 'Slide 1' }],
    ['a picture: its title, no lines', 3, 0, { title: 'Welcome' }],
    ['no entry at the position', 4, 0, {}],
  ])('%s', (_name, songIndex, slideIndex, members) => {
    const snapshot = buildPresentSnapshot(cues, songIndex, slideIndex, false, null, AT);

    expect(snapshot).toEqual({ updatedAt: AT, blackout: false, ...members });
  });

  it('writes its members in a fixed order and leaves absent ones out', () => {
    expect(JSON.stringify(buildPresentSnapshot(cues, 0, 0, false, null, AT))).toBe(
      `{"updatedAt":"${AT}","blackout":false,"title":"Great Is Thy Faithfulness","lines":["Great is Thy faithfulness","O God my Father"]}`,
    );
    expect(JSON.stringify(buildPresentSnapshot(cues, 1, 0, false, null, AT))).toBe(
      `{"updatedAt":"${AT}","blackout":false}`,
    );
  });

  it('shows nothing but the time and the blackout while blacked out, passage or not', () => {
    const expected = { updatedAt: AT, blackout: true };
    expect(buildPresentSnapshot(cues, 0, 0, true, null, AT)).toEqual(expected);
    expect(buildPresentSnapshot(cues, 0, 0, true, bibleLiveFixture(), AT)).toEqual(expected);
  });

  it.each<[string, Parameters<typeof bibleLiveFixture>[0], object]>([
    ['a blank passage adds nothing', { blank: true }, {}],
    [
      'a reference-only passage names its reference twice',
      { referenceOnly: true },
      { title: 'John 3:16-17', lines: ['John 3:16-17'] },
    ],
    [
      "the passage's own slide, header and verse numbers removed",
      { slideIndex: 1 },
      {
        title: 'John 3:16-17',
        lines: ['For God did not send His Son into the world', 'to condemn the world,'],
      },
    ],
    [
      'verse numbers kept when the passage shows them',
      { showVerseNumbers: true },
      {
        title: 'John 3:16-17',
        lines: ['16 For God so loved the world', 'that He gave His one and only Son,'],
      },
    ],
  ])('a live passage decides alone: %s', (_name, fields, members) => {
    // The deck position points at the song underneath; the passage wins.
    const snapshot = buildPresentSnapshot(cues, 3, 0, false, bibleLiveFixture(fields), AT);

    expect(snapshot).toEqual({ updatedAt: AT, blackout: false, ...members });
  });

  it('gives an empty list of lines for a passage slide without verse text', () => {
    const live = bibleLiveFixture({ lyrics: 'John 3:16 · BSB', slideCount: 1 });

    expect(buildPresentSnapshot([], 0, 0, false, live, AT)).toEqual({
      updatedAt: AT,
      blackout: false,
      title: 'John 3:16-17',
      lines: [],
    });
  });

  it('builds the same snapshot from a short program of one-line slides', () => {
    const short = [cue({ title: 'Amen', lyrics: lyricsOf(2, 'Amen') })];
    expect(buildPresentSnapshot(short, 0, 1, false, null, AT)).toEqual({
      updatedAt: AT,
      blackout: false,
      title: 'Amen',
      lines: ['Amen 2'],
    });
  });
});
