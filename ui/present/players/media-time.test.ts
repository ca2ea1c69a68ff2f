import { describe, expect, it } from 'vitest';
import { isLocalMediaSource } from './media-source-kind';
import { formatAudioTime, formatMediaTime } from './media-time';

describe('media times', () => {
  it.each([
    [0, '0:00', '0:00'],
    [9.99, '0:09', '0:09'],
    [65, '1:05', '1:05'],
    [3599, '59:59', '59:59'],
    [3600, '1:00:00', '60:00'],
    [3725.4, '1:02:05', '62:05'],
    [-1, '0:00', '0:00'],
    [Number.NaN, '0:00', '0:00'],
    [Number.POSITIVE_INFINITY, '0:00', '0:00'],
  ])('%s s: media %s, audio %s', (seconds, media, audio) => {
    expect(formatMediaTime(seconds)).toBe(media);
    expect(formatAudioTime(seconds)).toBe(audio);
  });
});

describe('local media sources', () => {
  const origin = 'http://localhost:17891';
  it.each([
    [`${origin}/asset/%2Fdata%2Fmedia%2Fa.mp4`, true],
    ['http://127.0.0.1:17891/asset/x.mp4', true],
    ['https://media.example.org/asset/x.mp4', false],
    ['asset://localhost/a.mp4', true],
    ['http://asset.localhost/a.mp4', true],
    ['blob:http://localhost:17891/0b5e6f7a', true],
    ['/asset/%2Fa.mp4', true],
    ['data:video/mp4;base64,AAAA', true],
    ['https://cdn.example.org/loop.mp4', false],
    [`${origin}/assets/app.js`, false],
  ])('%s: %s', (src, local) => {
    expect(isLocalMediaSource(src, origin)).toBe(local);
  });
});
