import { describe, expect, it } from 'vitest';
import {
  DEFAULT_BACKGROUND_AUDIO,
  enableBackgroundAudio,
  omitBackgroundAudio,
  parseBackgroundAudio,
  readBackgroundAudio,
  readStoredBackgroundAudio,
} from './background-audio';

const TRACK = '5b1d2c3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e';
const OTHER = '0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a1b';

describe('parseBackgroundAudio', () => {
  it.each([
    ['null', null, null],
    ['absent', undefined, null],
    ['an empty object', {}, null],
    ['off with an empty track id', { enabled: false, mediaId: '' }, null],
    ['off with a track, which keeps it', { mediaId: TRACK }, { enabled: false, mediaId: TRACK }],
    [
      'enabled given as the text true, which is off',
      { enabled: 'true', mediaId: TRACK },
      { enabled: false },
    ],
    ['a volume given as text', { enabled: true, mediaId: TRACK, volume: '0.5' }, { volume: 0.5 }],
    ['a volume given as a boolean', { mediaId: TRACK, volume: true }, { volume: 1 }],
    ['an empty volume', { mediaId: TRACK, volume: '' }, { volume: 0.85 }],
    ['seconds as text with blanks', { mediaId: TRACK, fadeInSec: ' 1.5 ' }, { fadeInSec: 1.5 }],
    [
      'the largest start offset',
      { mediaId: TRACK, startOffsetSec: 3600 },
      { startOffsetSec: 3600 },
    ],
    [
      'no fade-out, loop or continue flag',
      { enabled: true, mediaId: TRACK },
      { fadeOutSec: 0, volume: 0.85, loop: false, continueAcrossSlides: true },
    ],
    [
      'flags that are not exactly true or false',
      { mediaId: TRACK, loop: 1, continueAcrossSlides: 0 },
      { loop: false, continueAcrossSlides: true },
    ],
    [
      'continue turned off',
      { mediaId: TRACK, continueAcrossSlides: false },
      { continueAcrossSlides: false },
    ],
  ])('reads %s', (_case, value, expected) => {
    const settings = parseBackgroundAudio(value);
    if (expected === null) expect(settings).toBeNull();
    else expect(settings).toMatchObject(expected);
  });

  it.each([
    ['a list', [], 'Invalid background audio settings'],
    ['a text', 'on', 'Invalid background audio settings'],
    ['on without a track', { enabled: true }, 'Choose an audio file or turn background audio off'],
    ['a track id that is not a UUID', { mediaId: 'a.mp3' }, 'Choose a valid audio file'],
    ['a track id that is a number', { mediaId: 7 }, 'Choose a valid audio file'],
    ['a volume of 1.2', { mediaId: TRACK, volume: 1.2 }, 'Volume must be between 0 and 100%'],
    ['a negative volume', { mediaId: TRACK, volume: -0.1 }, 'Volume must be between 0 and 100%'],
    [
      'a volume that is no number',
      { mediaId: TRACK, volume: 'loud' },
      'Volume must be between 0 and 100%',
    ],
    [
      'a start offset of 3601',
      { mediaId: TRACK, startOffsetSec: 3601 },
      'Start offset must be 0 to 3600 seconds',
    ],
    ['a fade-in below 0', { mediaId: TRACK, fadeInSec: -1 }, 'Fade in must be 0 to 30 seconds'],
    [
      'a fade-out of 30.5',
      { mediaId: TRACK, fadeOutSec: '30.5' },
      'Fade out must be 0 to 30 seconds',
    ],
    [
      'seconds given as a boolean',
      { mediaId: TRACK, fadeInSec: true },
      'Fade in must be 0 to 30 seconds',
    ],
  ])('refuses %s', (_case, value, sentence) => {
    expect(() => parseBackgroundAudio(value)).toThrow(sentence);
  });

  it('checks the track before the numbers, and the numbers before a missing track', () => {
    expect(() => parseBackgroundAudio({ mediaId: 'x', volume: 9 })).toThrow(
      'Choose a valid audio file',
    );
    expect(() => parseBackgroundAudio({ enabled: true, volume: 9 })).toThrow(
      'Volume must be between 0 and 100%',
    );
  });
});

describe('tolerant readers', () => {
  it.each([
    ['text that is not JSON', '{'],
    ['settings that fail the check', '{"enabled":true}'],
    ['a JSON list', '[1]'],
    ['NULL', null],
    ['blank text', '  '],
  ])('read a stored column holding %s as no audio', (_case, column) => {
    expect(readStoredBackgroundAudio(column)).toBeNull();
  });

  it('read good stored settings as the strict reader does', () => {
    const stored = JSON.stringify({ enabled: true, mediaId: TRACK, volume: 0.4, loop: true });
    expect(readStoredBackgroundAudio(stored)).toEqual(parseBackgroundAudio(JSON.parse(stored)));
    expect(readBackgroundAudio({ enabled: true })).toBeNull();
  });
});

describe('enableBackgroundAudio and omitBackgroundAudio', () => {
  it('switches new settings on with the defaults of a new form', () => {
    expect(enableBackgroundAudio(null, TRACK)).toEqual({
      ...DEFAULT_BACKGROUND_AUDIO,
      enabled: true,
      mediaId: TRACK,
    });
  });

  it('keeps every current field but the switch and the track', () => {
    const current = {
      ...DEFAULT_BACKGROUND_AUDIO,
      mediaId: TRACK,
      volume: 0.3,
      loop: true,
      fadeOutSec: 0,
    };
    expect(enableBackgroundAudio(current, OTHER)).toEqual({
      ...current,
      enabled: true,
      mediaId: OTHER,
    });
  });

  it('leaves the background track out of what is sent on, and the rest alone', () => {
    const song = { id: 's', title: 'Song', backgroundAudio: { src: 'x' } };
    expect(omitBackgroundAudio(song)).toEqual({ id: 's', title: 'Song' });
    expect(song.backgroundAudio).toEqual({ src: 'x' });
  });
});
