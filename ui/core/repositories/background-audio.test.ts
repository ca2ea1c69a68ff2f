import { describe, expect, it } from 'vitest';
import { parseBackgroundAudio, readStoredBackgroundAudio } from './background-audio';

const TRACK = '5b1d2c3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e';

describe('parseBackgroundAudio', () => {
  it.each([
    ['null', null, null],
    ['an empty object', {}, null],
    ['off with a track, which keeps it', { mediaId: TRACK }, { enabled: false, mediaId: TRACK }],
    ['a volume given as text', { enabled: true, mediaId: TRACK, volume: '0.5' }, { volume: 0.5 }],
    [
      'no fade-out',
      { enabled: true, mediaId: TRACK },
      { fadeOutSec: 0, volume: 0.85, continueAcrossSlides: true },
    ],
  ])('reads %s', (_case, value, expected) => {
    const settings = parseBackgroundAudio(value);
    if (expected === null) expect(settings).toBeNull();
    else expect(settings).toMatchObject(expected);
  });

  it.each([
    ['a list', [], 'Invalid background audio settings'],
    ['on without a track', { enabled: true }, 'Choose an audio file or turn background audio off'],
    ['a track id that is not a UUID', { mediaId: 'a.mp3' }, 'Choose a valid audio file'],
    ['a volume of 1.2', { mediaId: TRACK, volume: 1.2 }, 'Volume must be between 0 and 100%'],
    [
      'a start offset of 3601',
      { mediaId: TRACK, startOffsetSec: 3601 },
      'Start offset must be 0 to 3600 seconds',
    ],
    [
      'a fade-out of 30.5',
      { mediaId: TRACK, fadeOutSec: '30.5' },
      'Fade out must be 0 to 30 seconds',
    ],
  ])('refuses %s', (_case, value, sentence) => {
    expect(() => parseBackgroundAudio(value)).toThrow(sentence);
  });

  it('reads a stored column that is not JSON or fails the check as no audio', () => {
    expect(readStoredBackgroundAudio('{')).toBeNull();
    expect(readStoredBackgroundAudio('{"enabled":true}')).toBeNull();
    expect(readStoredBackgroundAudio(null)).toBeNull();
  });
});
