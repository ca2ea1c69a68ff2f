// @vitest-environment jsdom
// The media player against a media element that keeps its state in memory: the master's
// start, loop and clock, the follower's obedience to a clock, and the deck's controls.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../core/kit/tooltip';
import type { VideoClock } from '../channel';
import { AUDIO_OUTPUT_DEVICE_KEY, writeAudioOutputDevice } from './audio-output-device';
import { MediaPlayer, type MediaPlayerProps } from './media-player';
import { advanceMedia, fakeMedia, installFakeMedia, setMediaDuration } from './testing/fake-media';

const LOCAL = 'http://localhost:3000/asset/%2Fdata%2Fmedia%2Fintro.mp4';
const REMOTE = 'https://cdn.example.org/intro.mp4';
const T0 = 1_700_000_000_000;

let uninstall: () => void;
beforeEach(() => {
  uninstall = installFakeMedia();
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  uninstall();
});

const flush = () => act(async () => {});
const video = () => document.querySelector('video')!;

async function show(props: Partial<MediaPlayerProps> = {}) {
  const all: MediaPlayerProps = { kind: 'video', src: LOCAL, title: 'Intro', ...props };
  const view = render(
    <TooltipProvider>
      <MediaPlayer {...all} />
    </TooltipProvider>,
  );
  await flush();
  return {
    ...view,
    update: async (next: Partial<MediaPlayerProps>) => {
      Object.assign(all, next);
      view.rerender(
        <TooltipProvider>
          <MediaPlayer {...all} />
        </TooltipProvider>,
      );
      await flush();
    },
  };
}

describe('MediaPlayer, common', () => {
  it('draws an image contained, named by its title', async () => {
    await show({ kind: 'image', src: 'http://localhost:3000/asset/a.png' });
    expect(screen.getByRole('img', { name: 'Intro' }).className).toContain('object-contain');
    expect(document.querySelector('video')).toBeNull();
  });

  it('draws a video inline, without native controls, named by its title', async () => {
    await show();
    const element = screen.getByLabelText('Intro');
    expect(element.tagName).toBe('VIDEO');
    expect(element.hasAttribute('controls')).toBe(false);
    expect(element.hasAttribute('playsinline')).toBe(true);
  });

  it('routes the element to the stored device, and again on every change', async () => {
    localStorage.setItem(AUDIO_OUTPUT_DEVICE_KEY, 'hdmi');
    await show();
    expect(fakeMedia(video()).sinkRequests).toEqual(['hdmi']);
    act(() => writeAudioOutputDevice('usb'));
    expect(fakeMedia(video()).sinkRequests).toEqual(['hdmi', 'usb']);
  });

  it('plays on when the chosen device is gone', async () => {
    localStorage.setItem(AUDIO_OUTPUT_DEVICE_KEY, 'unplugged');
    const setSinkId = vi.fn(() => Promise.reject(new DOMException('gone', 'NotFoundError')));
    HTMLMediaElement.prototype.setSinkId = setSinkId;
    await show();
    expect(setSinkId).toHaveBeenCalledWith('unplugged');
    expect(video().paused).toBe(false);
  });
});

describe('MediaPlayer as master', () => {
  it('starts by itself and falls back to muted playback when sound is refused', async () => {
    const onMutedChange = vi.fn();
    HTMLMediaElement.prototype.play = vi.fn(function (this: HTMLMediaElement) {
      // The first start is refused, as without a user gesture; a muted one is allowed.
      if (!this.muted) return Promise.reject(new DOMException('gesture', 'NotAllowedError'));
      fakeMedia(this).paused = false;
      return Promise.resolve();
    });
    await show({ onMutedChange });
    expect(onMutedChange).toHaveBeenCalledWith(true);
    expect([video().muted, video().paused]).toEqual([true, false]);
  });

  it('stands at its start while held, and starts from its start when released', async () => {
    const clocks: VideoClock[] = [];
    const view = await show({ held: true, onClock: (clock) => clocks.push(clock) });
    setMediaDuration(video(), 30);
    act(() => advanceMedia(video(), 5));
    expect([video().paused, video().currentTime]).toEqual([true, 0]);
    // The operator looks ahead in the file before the show begins.
    act(() => {
      video().currentTime = 12;
    });
    await view.update({ held: false });
    expect([video().paused, video().currentTime]).toEqual([false, 0]);
    expect(clocks.at(-1)).toMatchObject({ playing: true, mediaTime: 0 });
  });

  it('plays on when released while the operator already set it playing', async () => {
    const view = await show({ held: true });
    setMediaDuration(video(), 30);
    await act(() => video().play());
    act(() => advanceMedia(video(), 4));
    await view.update({ held: false });
    expect([video().paused, video().currentTime]).toEqual([false, 4]);
  });

  it('loops local media by hand 0.08 s before the end; remote media loops natively', async () => {
    await show();
    setMediaDuration(video(), 10);
    expect(video().loop).toBe(false);
    act(() => advanceMedia(video(), 9.9));
    expect(video().currentTime).toBeCloseTo(9.9);
    act(() => advanceMedia(video(), 0.03));
    expect(video().currentTime).toBe(0.01);
    cleanup();

    await show({ src: REMOTE });
    setMediaDuration(video(), 10);
    act(() => advanceMedia(video(), 9.95));
    expect(video().loop).toBe(true);
    expect(video().currentTime).toBeCloseTo(9.95);
  });

  it('reports its clock at once on play, pause and output mute, else every 250 ms', async () => {
    const clocks: VideoClock[] = [];
    const view = await show({ onClock: (clock) => clocks.push(clock), outputMuted: false });
    clocks.length = 0;
    for (const ms of [100, 200, 300]) {
      vi.setSystemTime(T0 + ms);
      act(() => advanceMedia(video(), 0.1));
    }
    // 100 ms and 200 ms fall within 250 ms of the start's report; 300 ms does not.
    expect(clocks.map((c) => c.at)).toEqual([T0 + 300]);
    vi.setSystemTime(T0 + 310);
    await view.update({ outputMuted: true });
    act(() => video().pause());
    const sent = clocks.slice(1);
    expect(sent.map(({ playing, at, muted, volume }) => [playing, at, muted, volume])).toEqual([
      [true, T0 + 310, true, 1],
      [false, T0 + 310, true, 1],
    ]);
    for (const clock of sent) expect(clock.mediaTime).toBeCloseTo(0.3);
  });

  it('gives the deck preview its own mute, apart from the output mute', async () => {
    const clocks: VideoClock[] = [];
    await show({ muted: true, outputMuted: false, onClock: (clock) => clocks.push(clock) });
    expect(video().muted).toBe(true);
    expect(clocks.at(-1)?.muted).toBe(false);
  });
});

describe('MediaPlayer as follower', () => {
  const clock = (fields: Partial<VideoClock> = {}): VideoClock => ({
    playing: true,
    mediaTime: 10,
    at: T0,
    muted: false,
    volume: 0.6,
    ...fields,
  });

  it('stands at its start until a clock arrives, then follows it', async () => {
    const view = await show({ sync: null });
    expect([video().paused, video().currentTime, fakeMedia(video()).plays]).toEqual([true, 0, 0]);

    await view.update({ sync: clock({ at: T0 - 2000 }) });
    expect(video().currentTime).toBe(12);
    expect([video().paused, video().volume, video().muted]).toEqual([false, 0.6, false]);

    await view.update({ sync: clock({ mediaTime: 12.1, at: T0, playing: false, muted: true }) });
    // 0.1 s apart: no seek, but the pause and the mute are taken.
    expect(fakeMedia(video()).seeks).toEqual([12]);
    expect([video().paused, video().muted]).toEqual([true, true]);
  });

  it('never loops or starts by itself', async () => {
    await show({ sync: null, src: REMOTE });
    expect(video().loop).toBe(false);
    expect(fakeMedia(video()).plays).toBe(0);
  });

  it('offers "Enable sound" when a clock with sound cannot start, until playing succeeds', async () => {
    HTMLMediaElement.prototype.play = vi.fn(function (this: HTMLMediaElement) {
      if (!fakeMedia(this).refusePlays) return Promise.resolve();
      fakeMedia(this).refusePlays -= 1;
      return Promise.reject(new DOMException('gesture', 'NotAllowedError'));
    });
    const view = await show({ sync: null });
    fakeMedia(video()).refusePlays = 1;
    await view.update({ sync: clock() });
    const button = screen.getByRole('button', { name: 'Enable sound' });
    video().muted = true;
    fireEvent.click(button);
    await flush();
    expect(video().muted).toBe(false);
    expect(screen.queryByRole('button', { name: 'Enable sound' })).toBeNull();
  });

  it('offers nothing when the refused clock was muted anyway', async () => {
    const view = await show({ sync: null });
    fakeMedia(video()).refusePlays = 1;
    await view.update({ sync: clock({ muted: true }) });
    expect(screen.queryByRole('button', { name: 'Enable sound' })).toBeNull();
  });

  it('sends no clock', async () => {
    const onClock = vi.fn();
    const view = await show({ sync: null, onClock });
    await view.update({ sync: clock() });
    act(() => advanceMedia(video(), 1));
    expect(onClock).not.toHaveBeenCalled();
  });
});

describe('MediaPlayer controls', () => {
  it('plays, pauses and restarts, and shows the time', async () => {
    await show({ controls: true });
    setMediaDuration(video(), 3725);
    act(() => advanceMedia(video(), 65));
    expect(screen.getByText('1:05 / 1:02:05')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Pause' }));
    expect(video().paused).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Play' }));
    expect(video().paused).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Restart' }));
    expect(video().currentTime).toBe(0);
    fireEvent.click(video());
    expect(video().paused).toBe(true);
  });

  it('seeks from the bar and reports at once, but holds the bar while it is pressed', async () => {
    const clocks: VideoClock[] = [];
    await show({ controls: true, onClock: (c) => clocks.push(c) });
    act(() => setMediaDuration(video(), 100));
    const bar = screen.getByRole<HTMLInputElement>('slider', { name: 'Seek' });
    fireEvent.pointerDown(bar);
    act(() => advanceMedia(video(), 5));
    expect(bar.value).toBe('0');
    fireEvent.change(bar, { target: { value: '42.5' } });
    fireEvent.pointerUp(bar);
    expect(video().currentTime).toBe(42.5);
    expect(clocks.at(-1)?.mediaTime).toBe(42.5);
  });

  it('mutes the preview through its owner, and the volume bar follows', async () => {
    const onMutedChange = vi.fn();
    const view = await show({ controls: true, muted: false, onMutedChange });
    const mute = screen.getByRole('button', { name: 'Mute deck' });
    expect(mute.getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(mute);
    expect(onMutedChange).toHaveBeenLastCalledWith(true);

    await view.update({ muted: true });
    const volume = screen.getByRole<HTMLInputElement>('slider', { name: 'Volume' });
    expect(volume.value).toBe('0');
    expect(screen.getByRole('button', { name: 'Unmute deck' }).getAttribute('aria-pressed')).toBe(
      'true',
    );
    fireEvent.change(volume, { target: { value: '0.45' } });
    expect([video().volume, onMutedChange.mock.lastCall]).toEqual([0.45, [false]]);

    await view.update({ muted: false });
    fireEvent.change(volume, { target: { value: '0' } });
    expect(onMutedChange).toHaveBeenLastCalledWith(true);
  });

  it('takes the space key unless it went to something that types or a menu', async () => {
    await show({ controls: true });
    const outside = document.createElement('div');
    const input = document.createElement('input');
    const menu = document.createElement('div');
    menu.setAttribute('role', 'menu');
    const item = document.createElement('button');
    menu.append(item);
    document.body.append(outside, input, menu);

    for (const target of [input, item]) fireEvent.keyDown(target, { key: ' ', code: 'Space' });
    expect(video().paused).toBe(false);
    fireEvent.keyDown(outside, { key: ' ', code: 'Space' });
    expect(video().paused).toBe(true);
    outside.remove();
    input.remove();
    menu.remove();
  });

  it('starts afresh with a new source', async () => {
    const view = await show({ controls: true });
    setMediaDuration(video(), 100);
    act(() => advanceMedia(video(), 30));
    expect(screen.getByText('0:30 / 1:40')).toBeTruthy();
    await view.update({ src: REMOTE });
    expect(screen.getByText('0:00 / 0:00')).toBeTruthy();
  });
});
