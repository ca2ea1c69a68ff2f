import { describe, expect, it } from 'vitest';
import type { VideoClock } from '../channel';
import {
  atLocalLoopPoint,
  createReportThrottle,
  followClock,
  sampleClock,
  type ClockedMedia,
} from './clock-follow';

const NOW_MS = 1_700_000_010_000;

function media(fields: Partial<ClockedMedia> = {}): ClockedMedia & { calls: string[] } {
  const calls: string[] = [];
  const element = {
    currentTime: 0,
    paused: true,
    ended: false,
    duration: 60,
    muted: false,
    volume: 1,
    calls,
    play() {
      calls.push('play');
      (this as { paused: boolean }).paused = false;
      return Promise.resolve();
    },
    pause() {
      calls.push('pause');
      (this as { paused: boolean }).paused = true;
    },
    ...fields,
  };
  return element;
}

const clock = (fields: Partial<VideoClock> = {}): VideoClock => ({
  playing: true,
  mediaTime: 10,
  at: NOW_MS,
  muted: false,
  volume: 1,
  ...fields,
});

describe('followClock', () => {
  it.each([
    { name: '0.3 s behind: left alone', at: 10.2, clock: clock({ mediaTime: 10.5 }), seek: null },
    { name: '0.4 s behind: seeks', at: 10.1, clock: clock({ mediaTime: 10.5 }), seek: 10.5 },
    { name: '0.4 s ahead: seeks back', at: 10.9, clock: clock({ mediaTime: 10.5 }), seek: 10.5 },
    {
      name: 'sampled 2 s ago while playing at 10 s: 12 s',
      at: 10,
      clock: clock({ at: NOW_MS - 2000 }),
      seek: 12,
    },
    {
      name: 'paused clocks do not run on',
      at: 5,
      clock: clock({ playing: false, at: NOW_MS - 2000 }),
      seek: 10,
    },
    {
      name: 'a clock from the future never moves back',
      at: 10,
      clock: clock({ at: NOW_MS + 5000 }),
      seek: null,
    },
  ])('$name', ({ at, clock: given, seek }) => {
    const element = media({ currentTime: at, paused: !given.playing });
    const result = followClock(element, given, NOW_MS);
    expect(result.seekedTo).toBe(seek);
    expect(element.currentTime).toBeCloseTo(seek ?? at, 6);
  });

  it.each([
    { paused: true, playing: true, calls: ['play'] },
    { paused: false, playing: false, calls: ['pause'] },
    { paused: false, playing: true, calls: [] },
    { paused: true, playing: false, calls: [] },
  ])('element paused $paused, clock playing $playing: $calls', ({ paused, playing, calls }) => {
    const element = media({ currentTime: 10, paused });
    const result = followClock(element, clock({ playing }), NOW_MS);
    expect(element.calls).toEqual(calls);
    expect(result.started !== null).toBe(calls.includes('play'));
  });

  it('takes mute and volume from the clock', () => {
    const element = media({ currentTime: 10 });
    followClock(element, clock({ muted: true, volume: 0.4 }), NOW_MS);
    expect([element.muted, element.volume]).toEqual([true, 0.4]);
  });
});

describe('sampleClock', () => {
  it('reports the element with the mute it is given, within the channel limits', () => {
    const element = media({ currentTime: 90_000, paused: false, volume: 0.5 });
    expect(sampleClock(element, NOW_MS, true)).toEqual({
      playing: true,
      mediaTime: 86_400,
      at: NOW_MS,
      muted: true,
      volume: 0.5,
    });
    expect(sampleClock(media({ paused: false, ended: true }), NOW_MS, false).playing).toBe(false);
    expect(sampleClock(media({ currentTime: Number.NaN }), NOW_MS, false).mediaTime).toBe(0);
  });
});

describe('local loop point', () => {
  it.each([
    [9.91, 10, false],
    [9.92, 10, true],
    [10, 10, true],
    [5, Number.NaN, false],
    [5, Number.POSITIVE_INFINITY, false],
    [0, 0, false],
  ])('at %s of %s: %s', (position, duration, expected) => {
    expect(atLocalLoopPoint(position, duration)).toBe(expected);
  });
});

describe('report throttle', () => {
  it('lets one report through per 250 ms, and every forced one', () => {
    const pass = createReportThrottle();
    const at = [0, 100, 249, 250, 300, 320, 600];
    const forced = [false, false, false, false, true, false, false];
    expect(at.map((ms, i) => pass(ms, forced[i]!))).toEqual([
      true,
      false,
      false,
      true,
      true,
      false,
      true,
    ]);
  });
});
