// What a receiving window accepts from the present channel: each message type against
// its limits, through the same dispatch the windows use.
import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_THEME_LOOK } from '../../library/themes/theme-look';
import { DEFAULT_LOOK_OVERRIDE } from '../../library/look-override/look-override';
import { clockPositionAt } from './clocks';
import { dispatchPresentMessage, type PresentHandlers } from './dispatch';
import {
  PROGRAM_ID,
  cueId,
  passage,
  songAudioClock,
  songCue,
  videoClock,
} from './testing/present-fixtures';

type Spies = { [K in keyof Required<PresentHandlers>]: ReturnType<typeof vi.fn> };

function receive(message: unknown): Spies {
  const spies: Spies = {
    onState: vi.fn(),
    onSongs: vi.fn(),
    onBibleLive: vi.fn(),
    onVideo: vi.fn(),
    onSongAudio: vi.fn(),
    onOverlays: vi.fn(),
  };
  dispatchPresentMessage(message, spies as PresentHandlers);
  return spies;
}

function calledHandlers(spies: Spies): string[] {
  return Object.entries(spies)
    .filter(([, spy]) => spy.mock.calls.length > 0)
    .map(([name]) => name);
}

const songsOf = (songs: unknown) => receive({ type: 'songs', programId: PROGRAM_ID, songs });
const acceptedSongs = (songs: unknown) => {
  const spies = songsOf(songs);
  expect(spies.onSongs).toHaveBeenCalledTimes(1);
  return spies.onSongs.mock.calls[0]![0] as Record<string, unknown>[];
};
const sceneWithImage = (src: unknown) => ({
  id: 'scene-1',
  background: { type: 'color', color: '#000000' },
  elements: [
    {
      id: 'logo',
      type: 'image',
      x: 0,
      y: 0,
      w: 50,
      h: 50,
      image: { src, path: 'workspace/deck/s-stale.png' },
      fit: 'cover',
    },
  ],
});

describe('songs', () => {
  it.each([
    ['41 cues', Array.from({ length: 41 }, (_, i) => songCue(i + 1))],
    ['a value that is not a list', { 0: songCue() }],
    ['a cue that is not an object', [songCue(1), 'Song 2']],
    ['a cue id not in UUID form', [songCue(1), songCue(2, { id: 'song-2' })]],
    ['a cue id with version digit 9', [songCue(1, { id: '00000000-0000-9000-8000-000000000001' })]],
    ['a title of 201 characters', [songCue(1, { title: 't'.repeat(201) })]],
    ['no title', [songCue(1, { title: undefined })]],
    ['lyrics of 20,001 characters', [songCue(1, { lyrics: 'l'.repeat(20_001) })]],
    ['lyrics that are not text', [songCue(1, { lyrics: ['Verse 1'] })]],
    [
      '41 media slides',
      [songCue(1, { kind: 'image', mediaSlides: Array(41).fill({ src: '', mime: 'image/png' }) })],
    ],
    ['media slides that are not a list', [songCue(1, { mediaSlides: { src: '' } })]],
    ['a media slide that is not an object', [songCue(1, { mediaSlides: ['https://a.example/x'] })]],
    [
      'a media source of 2049 characters',
      [songCue(1, { mediaSlides: [{ src: `https://a.example/${'x'.repeat(2031)}` }] })],
    ],
    [
      'a media source on plain http to a LAN host',
      [songCue(1, { mediaSlides: [{ src: 'http://10.0.0.5/a.png' }] })],
    ],
    [
      'a slide deck scene whose image source is refused',
      [songCue(1, { kind: 'slides', scenes: [sceneWithImage('http://10.0.0.5/a.png')] })],
    ],
    ['a slide deck whose scenes are not a list', [songCue(1, { kind: 'slides', scenes: 'x' })]],
  ])('drops the whole list for %s', (_name, songs) => {
    expect(calledHandlers(songsOf(songs))).toEqual([]);
  });

  it('accepts the limits themselves: 40 cues, a 200-character title, 20,000 characters of lyrics', () => {
    const songs = Array.from({ length: 40 }, (_, i) => songCue(i + 1));
    songs[0] = songCue(1, { title: 't'.repeat(200), lyrics: 'l'.repeat(20_000) });
    songs[1] = songCue(2, { title: '', lyrics: '' });
    const accepted = acceptedSongs(songs);
    expect(accepted).toHaveLength(40);
    expect(accepted[0]!.title).toHaveLength(200);
    expect(accepted[1]).toMatchObject({ title: '', lyrics: '' });
  });

  it('keeps exactly the channel fields of a cue, so background audio stays in the run deck', () => {
    const [cue] = acceptedSongs([
      songCue(1, {
        bpm: '120',
        tempo: 96,
        backgroundAudio: { mediaId: cueId(9), volume: 0.5 },
        notes: 'private',
      }),
    ]);
    expect(Object.keys(cue!).sort()).toEqual(
      [
        'bpm',
        'id',
        'kind',
        'lyrics',
        'mediaSlides',
        'scenes',
        'slideCount',
        'tempo',
        'theme',
        'themeId',
        'title',
      ].sort(),
    );
    expect(cue).toMatchObject({ bpm: 120, tempo: 96 });
  });

  it.each([
    ['audio', 'song'],
    [undefined, 'song'],
    [7, 'song'],
    ['Song', 'song'],
    ['scripture', 'scripture'],
    ['image', 'image'],
    ['video', 'video'],
    ['deck', 'deck'],
    ['slides', 'slides'],
  ])('reads kind %j as %s', (kind, expected) => {
    expect(acceptedSongs([songCue(1, { kind })])[0]!.kind).toBe(expected);
  });

  it('takes media slides with missing, empty and shell-media sources, and a default MIME type', () => {
    const [cue] = acceptedSongs([
      songCue(1, {
        kind: 'image',
        slideCount: undefined,
        mediaSlides: [
          { mime: 'image/jpeg' },
          { src: '', mime: 'x'.repeat(41) },
          { src: 'http://asset.localhost/%2Fmedia%2Fa.png', mime: 'x'.repeat(40) },
          { src: 'https://cdn.example.org/b.webp', mime: 12 },
        ],
      }),
    ]);
    expect(cue!.mediaSlides).toEqual([
      { src: '', mime: 'image/jpeg' },
      { src: '', mime: 'image/png' },
      { src: 'http://asset.localhost/%2Fmedia%2Fa.png', mime: 'x'.repeat(40) },
      { src: 'https://cdn.example.org/b.webp', mime: 'image/png' },
    ]);
    // Without a usable slide count, the media slides count.
    expect(cue!.slideCount).toBe(4);
    expect(acceptedSongs([songCue(1, { mediaSlides: undefined })])[0]!.mediaSlides).toEqual([]);
  });

  it('keeps scenes for slide decks only, their images with the source and no path', () => {
    const [deck, song] = acceptedSongs([
      songCue(1, { kind: 'slides', scenes: [sceneWithImage('https://cdn.example.org/logo.png')] }),
      songCue(2, { kind: 'song', scenes: [sceneWithImage('http://10.0.0.5/ignored.png')] }),
    ]);
    const scenes = deck!.scenes as { elements: { image: unknown }[] }[];
    expect(scenes).toHaveLength(1);
    expect(scenes[0]!.elements[0]!.image).toEqual({
      src: 'https://cdn.example.org/logo.png',
      path: '',
    });
    expect(song!.scenes).toEqual([]);
    expect(acceptedSongs([songCue(1, { kind: 'slides', scenes: undefined })])[0]!.scenes).toEqual(
      [],
    );
  });

  it('reads theme, tempo and slide count fields that fail their checks as unset', () => {
    const [cue] = acceptedSongs([
      songCue(1, {
        themeId: 'theme-navy',
        theme: { background: 'neon', fontSize: 'xl' },
        bpm: 29,
        tempo: 300.5,
        slideCount: Number.NaN,
      }),
    ]);
    expect(cue).toMatchObject({ themeId: null, bpm: null, tempo: null, slideCount: 0 });
    expect(cue!.theme).toMatchObject({ background: DEFAULT_THEME_LOOK.background, fontSize: 'xl' });
    const themed = acceptedSongs([songCue(1, { themeId: cueId(5), bpm: 30, tempo: '300' })])[0];
    expect(themed).toMatchObject({ themeId: cueId(5), bpm: 30, tempo: 300 });
  });
});

describe('state', () => {
  const state = (fields: Record<string, unknown>) =>
    receive({
      type: 'state',
      programId: PROGRAM_ID,
      songIndex: 2,
      slideIndex: 3,
      blackout: false,
      scrollPaused: false,
      ...fields,
    });
  const stateOf = (spies: Spies) => spies.onState.mock.calls[0]![0] as Record<string, unknown>;

  it('is never dropped: a damaged override reads as the empty one, switched off', () => {
    for (const override of [undefined, null, 'on', [{ enabled: true }]]) {
      const spies = state({ override });
      expect(stateOf(spies)).toEqual({
        songIndex: 2,
        slideIndex: 3,
        blackout: false,
        override: { ...DEFAULT_LOOK_OVERRIDE, enabled: false },
        scrollPaused: false,
      });
    }
  });

  it('counts an override without enabled as on, and keeps a built-in theme with its look', () => {
    const { override } = stateOf(
      state({ override: { themeId: 'theme-navy', theme: { background: 'navy' }, fontSize: 'xl' } }),
    ) as { override: Record<string, unknown> };
    expect(override).toMatchObject({ enabled: true, themeId: 'theme-navy', fontSize: 'xl' });
    expect(override.theme).toMatchObject({ background: 'navy' });
  });

  it('pauses the scroll only for exactly true, and passes the indexes as sent', () => {
    expect(stateOf(state({ scrollPaused: 'true' })).scrollPaused).toBe(false);
    expect(stateOf(state({ scrollPaused: true })).scrollPaused).toBe(true);
    expect(stateOf(state({ songIndex: -1, slideIndex: 99 }))).toMatchObject({
      songIndex: -1,
      slideIndex: 99,
    });
  });

  it.each([
    ['no bibleLive key', {}, []],
    ['a bibleLive of null', { bibleLive: null }, [null]],
    [
      'a valid passage',
      { bibleLive: passage() },
      [expect.objectContaining({ reference: 'John 3:16' })],
    ],
    ['a passage that fails its check', { bibleLive: passage({ chapter: 0 }) }, []],
  ])('with %s, gives the passage handler %j', (_name, fields, passages) => {
    const spies = state(fields);
    expect(spies.onState).toHaveBeenCalledTimes(1);
    expect(spies.onBibleLive.mock.calls.map(([live]) => live as unknown)).toEqual(passages);
  });
});

describe('bibleLive', () => {
  it.each([
    ['null clears the passage', null, [null]],
    ['a valid passage', passage({ slideIndex: 0 }), [expect.objectContaining({ chapter: 3 })]],
    ['a passage that fails its check', passage({ translation: 'none' }), []],
    ['a missing passage', undefined, []],
  ])('%s', (_name, bibleLive, delivered) => {
    const spies = receive({ type: 'bibleLive', programId: PROGRAM_ID, bibleLive });
    expect(spies.onBibleLive.mock.calls.map(([live]) => live as unknown)).toEqual(delivered);
    expect(calledHandlers(spies).filter((name) => name !== 'onBibleLive')).toEqual([]);
  });
});

describe('clocks', () => {
  it.each([
    ['the limits themselves', { mediaTime: 86_400, volume: 1, at: 0 }, true],
    ['the other ends', { mediaTime: 0, volume: 0 }, true],
    ['mediaTime 86400.5', { mediaTime: 86_400.5 }, false],
    ['a negative mediaTime', { mediaTime: -0.1 }, false],
    ['mediaTime as text', { mediaTime: '12' }, false],
    ['volume 1.01', { volume: 1.01 }, false],
    ['a negative at', { at: -1 }, false],
    ['an infinite at', { at: Number.POSITIVE_INFINITY }, false],
    ['playing as text', { playing: 'yes' }, false],
    ['muted missing', { muted: undefined }, false],
    ['a NaN volume', { volume: Number.NaN }, false],
  ])('video clock with %s: accepted %s', (_name, fields, accepted) => {
    const spies = receive({ type: 'video', ...videoClock(), ...fields, songIndex: 3, extra: 1 });
    expect(spies.onVideo).toHaveBeenCalledTimes(accepted ? 1 : 0);
    if (accepted) {
      expect(spies.onVideo.mock.calls[0]![0]).toEqual({ ...videoClock(), ...fields });
    }
  });

  it.each([
    ['songIndex 40', { songIndex: 40 }, true],
    ['songIndex 0', { songIndex: 0 }, true],
    ['songIndex 41', { songIndex: 41 }, false],
    ['songIndex 2.5', { songIndex: 2.5 }, false],
    ['songIndex -1', { songIndex: -1 }, false],
    ['songIndex as text', { songIndex: '2' }, false],
    ['no songIndex', { songIndex: undefined }, false],
    ['a video clock that fails', { songIndex: 1, volume: 2 }, false],
  ])('song-audio clock with %s: accepted %s', (_name, fields, accepted) => {
    const spies = receive({ type: 'songAudio', ...songAudioClock(), ...fields });
    expect(calledHandlers(spies)).toEqual(accepted ? ['onSongAudio'] : []);
    if (accepted)
      expect(spies.onSongAudio.mock.calls[0]![0]).toEqual({ ...songAudioClock(), ...fields });
  });

  it('places a playing clock by the time since it was sampled, never before its own time', () => {
    const clock = videoClock({ mediaTime: 10, at: 5_000 });
    expect(clockPositionAt(clock, 7_500)).toBe(12.5);
    expect(clockPositionAt(clock, 4_000)).toBe(10);
    expect(clockPositionAt({ ...clock, playing: false }, 7_500)).toBe(10);
  });
});

describe('other types', () => {
  it('hands an overlays message over as it came, for the window to check', () => {
    const message = { type: 'overlays', rev: 4, hidden: false, programId: 'x', set: 'anything' };
    const spies = receive(message);
    expect(calledHandlers(spies)).toEqual(['onOverlays']);
    expect(spies.onOverlays.mock.calls[0]![0]).toBe(message);
  });

  it.each([
    ['hello', { type: 'hello' }],
    ['an unknown type', { type: 'reload', songs: [songCue()] }],
    ['no type', { songs: [songCue()] }],
    ['a list', [{ type: 'state' }]],
    ['text', 'state'],
    ['null', null],
  ])('calls nothing for %s', (_name, message) => {
    expect(calledHandlers(receive(message))).toEqual([]);
  });
});
