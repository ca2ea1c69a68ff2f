// @vitest-environment jsdom
// The background-audio player driven through its inputs the way the run deck drives it,
// against media elements that keep their state in memory, with frames and clocks under
// the test's control.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../core/kit/tooltip';
import type { SongAudioClock } from '../channel';
import { AUDIO_OUTPUT_DEVICE_KEY } from './audio-output-device';
import { BackgroundAudioControls } from './background-audio-controls';
import { BackgroundAudioPill } from './background-audio-pill';
import type { BackgroundAudioInput, BackgroundAudioTransport } from './background-audio-types';
import { advanceMedia, fakeMedia, installFakeMedia, setMediaDuration } from './testing/fake-media';
import { useBackgroundAudio } from './use-background-audio';

const T0 = 1_700_000_000_000;
const TRACK_A = 'http://localhost:3000/asset/%2Fmedia%2Fa.mp3';
const TRACK_B = 'http://localhost:3000/asset/%2Fmedia%2Fb.mp3';

const track = (fields: Partial<BackgroundAudioInput> = {}): BackgroundAudioInput => ({
  src: TRACK_A,
  title: 'Still Waters',
  loop: true,
  startOffsetSec: 4,
  volume: 0.6,
  fadeInSec: 0,
  fadeOutSec: 2,
  continueAcrossSlides: true,
  ...fields,
});

interface Inputs {
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  audio: BackgroundAudioInput | null;
  nextAudio: BackgroundAudioInput | null;
  master: boolean;
  sync?: SongAudioClock | null;
  enabled?: boolean;
  playIntent?: number;
}

// The transport of the latest render, for the operations the controls do not show.
const latest: { transport: BackgroundAudioTransport | null } = { transport: null };
let clocks: SongAudioClock[] = [];

function Deck(inputs: Inputs) {
  const player = useBackgroundAudio(
    inputs.songIndex,
    inputs.slideIndex,
    inputs.blackout,
    inputs.audio,
    inputs.nextAudio,
    inputs.master,
    inputs.sync,
    (clock) => clocks.push(clock),
    inputs.enabled,
    inputs.playIntent,
  );
  useEffect(() => {
    latest.transport = player.transport;
  });
  return (
    <TooltipProvider>
      {player.audioElements}
      {player.transport && (
        <>
          <BackgroundAudioControls transport={player.transport} />
          <BackgroundAudioPill transport={player.transport} onPress={() => {}} />
        </>
      )}
    </TooltipProvider>
  );
}

const current = () =>
  document.querySelector<HTMLAudioElement>('[data-slot="background-audio-current"]')!;
const next = () => document.querySelector<HTMLAudioElement>('[data-slot="background-audio-next"]')!;
const flush = () => act(async () => {});
const frames = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });

async function mount(start: Partial<Inputs> = {}) {
  const inputs: Inputs = {
    songIndex: 0,
    slideIndex: 0,
    blackout: false,
    audio: track(),
    nextAudio: null,
    master: true,
    ...start,
  };
  const view = render(<Deck {...inputs} />);
  await flush();
  return {
    ...view,
    set: async (patch: Partial<Inputs>) => {
      Object.assign(inputs, patch);
      view.rerender(<Deck {...inputs} />);
      await flush();
    },
  };
}

let uninstall: () => void;
// jsdom has no ResizeObserver; the kit's slider thumbs measure themselves with one.
window.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

beforeEach(() => {
  uninstall = installFakeMedia();
  localStorage.clear();
  clocks = [];
  latest.transport = null;
  vi.useFakeTimers({
    toFake: [
      'Date',
      'performance',
      'requestAnimationFrame',
      'cancelAnimationFrame',
      'setInterval',
      'clearInterval',
    ],
  });
  vi.setSystemTime(T0);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  uninstall();
});

describe('arriving on a song', () => {
  it('takes the track at its start offset with its loop, plays it and reports its clock', async () => {
    localStorage.setItem(AUDIO_OUTPUT_DEVICE_KEY, 'hdmi');
    await mount({ songIndex: 3 });
    expect(current().getAttribute('src')).toBe(TRACK_A);
    expect([current().currentTime, current().loop, current().paused]).toEqual([4, true, false]);
    expect(current().volume).toBe(0.6);
    expect(fakeMedia(current()).sinkRequests).toEqual(['hdmi']);
    expect(clocks.at(-1)).toEqual({
      songIndex: 3,
      playing: true,
      mediaTime: 4,
      at: T0,
      muted: false,
      volume: 0.6,
    });
    expect(latest.transport?.phase).toBe('playing');
  });

  it('fades in linearly from silence to the settings volume', async () => {
    await mount({ audio: track({ fadeInSec: 2, volume: 0.8 }) });
    expect(current().volume).toBe(0);
    expect(latest.transport?.phase).toBe('fading');
    await frames(1000);
    expect(current().volume).toBeCloseTo(0.4, 1);
    await frames(1100);
    expect(current().volume).toBe(0.8);
    expect(latest.transport?.phase).toBe('playing');
  });

  it('has no transport without a source', async () => {
    await mount({ audio: track({ src: null }) });
    expect(latest.transport).toBeNull();
    expect(current().paused).toBe(true);
    expect(screen.queryByRole('button', { name: /Background audio:/ })).toBeNull();
  });

  it('preloads the next song’s track, and drops it when there is none', async () => {
    const deck = await mount({ nextAudio: track({ src: TRACK_B }) });
    expect(next().getAttribute('src')).toBe(TRACK_B);
    expect(next().paused).toBe(true);
    await deck.set({ nextAudio: null });
    expect(next().hasAttribute('src')).toBe(false);
  });
});

describe('moving through slides and songs', () => {
  it.each([
    { continueAcrossSlides: true, position: 34, plays: 1 },
    { continueAcrossSlides: false, position: 4, plays: 2 },
  ])(
    'continue across slides $continueAcrossSlides: the next slide puts it at $position',
    async ({ continueAcrossSlides, position, plays }) => {
      const deck = await mount({ audio: track({ continueAcrossSlides }) });
      act(() => advanceMedia(current(), 30));
      await deck.set({ slideIndex: 1 });
      expect(current().currentTime).toBe(position);
      expect(fakeMedia(current()).plays).toBe(plays);
      expect(current().paused).toBe(false);
    },
  );

  it('restarts on a new song and takes that song’s track', async () => {
    const deck = await mount();
    act(() => advanceMedia(current(), 30));
    await deck.set({
      songIndex: 1,
      slideIndex: 0,
      audio: track({ src: TRACK_B, startOffsetSec: 0 }),
    });
    expect(current().getAttribute('src')).toBe(TRACK_B);
    expect([current().currentTime, current().paused]).toEqual([0, false]);
  });

  it('fades out over 2 s when the next song has no track, and starts again coming back', async () => {
    const deck = await mount({ audio: track({ fadeOutSec: 5 }) });
    await deck.set({ songIndex: 1, audio: null });
    await frames(1000);
    expect(current().volume).toBeCloseTo(0.3, 1);
    expect(current().paused).toBe(false);
    await frames(1100);
    expect([current().volume, current().paused]).toEqual([0, true]);
    expect(clocks.at(-1)?.playing).toBe(false);

    await deck.set({ songIndex: 0, audio: track() });
    expect([current().paused, current().volume, current().currentTime]).toEqual([false, 0.6, 4]);
  });
});

describe('blackout', () => {
  it('fades out over fadeOutSec, and ending it restarts nothing until the next slide', async () => {
    const deck = await mount({ audio: track({ fadeOutSec: 3, continueAcrossSlides: false }) });
    await deck.set({ blackout: true });
    await frames(1500);
    expect(current().volume).toBeCloseTo(0.3, 1);
    await frames(1600);
    expect(current().paused).toBe(true);

    await deck.set({ blackout: false });
    await frames(500);
    expect(current().paused).toBe(true);
    await deck.set({ slideIndex: 1 });
    expect([current().paused, current().currentTime, current().volume]).toEqual([false, 4, 0.6]);
  });

  it('ending it does not restart a track that continues across slides: a play request does', async () => {
    const deck = await mount({ audio: track({ fadeOutSec: 0 }) });
    await deck.set({ blackout: true });
    expect(current().paused).toBe(true);
    await deck.set({ blackout: false, slideIndex: 1 });
    expect(current().paused).toBe(true);
    await deck.set({ playIntent: 1 });
    expect(current().paused).toBe(false);
  });

  it('stops at once when the hook is turned off', async () => {
    const deck = await mount();
    await deck.set({ enabled: false });
    expect([current().paused, current().volume]).toEqual([true, 0.6]);
  });

  it('ignores a play request in blackout', async () => {
    const deck = await mount({ blackout: true });
    await deck.set({ playIntent: 1 });
    expect(current().paused).toBe(true);
  });
});

describe('a start that is refused', () => {
  it('blocks until the operator enables it', async () => {
    HTMLMediaElement.prototype.play = vi.fn(function (this: HTMLMediaElement) {
      if (fakeMedia(this).plays++ === 0)
        return Promise.reject(new DOMException('', 'NotAllowedError'));
      fakeMedia(this).paused = false;
      this.dispatchEvent(new Event('play'));
      return Promise.resolve();
    });
    await mount();
    expect(latest.transport?.phase).toBe('blocked');
    expect(screen.getByRole('button', { name: /Blocked — press Play/ })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Enable background audio' }));
    await flush();
    expect(latest.transport?.phase).toBe('playing');
    expect(current().paused).toBe(false);
  });
});

describe('the transport', () => {
  it('pauses, restarts, stops, mutes and sets the volume, reporting each', async () => {
    await mount();
    act(() => advanceMedia(current(), 20));
    const reported = () => clocks.length;

    let before = reported();
    fireEvent.click(screen.getByRole('button', { name: 'Pause audio' }));
    await flush();
    expect(current().paused).toBe(true);
    expect(reported()).toBeGreaterThan(before);
    expect(screen.getByRole('button', { name: 'Play audio' }).getAttribute('aria-pressed')).toBe(
      'false',
    );

    fireEvent.click(screen.getByRole('button', { name: 'Restart audio' }));
    await flush();
    expect([current().currentTime, current().paused]).toEqual([4, false]);

    before = reported();
    fireEvent.click(screen.getByRole('button', { name: 'Mute background audio' }));
    await flush();
    expect(current().muted).toBe(true);
    expect(clocks.at(-1)?.muted).toBe(true);
    expect(reported()).toBeGreaterThan(before);

    const slider = screen.getByRole('slider', {
      name: 'Background audio volume',
    });
    expect(slider.getAttribute('aria-valuenow')).toBe('60');
    fireEvent.keyDown(slider, { key: 'ArrowLeft' });
    await flush();
    expect(current().volume).toBe(0.59);
    act(() => latest.transport!.setVolume(4));
    expect(current().volume).toBe(1);

    act(() => advanceMedia(current(), 10));
    fireEvent.click(screen.getByRole('button', { name: 'Stop background audio' }));
    await flush();
    expect([current().paused, current().currentTime]).toEqual([true, 4]);
    expect(clocks.at(-1)).toMatchObject({ playing: false, mediaTime: 4 });
  });

  it('sends its time-update clocks at most every 250 ms', async () => {
    await mount();
    const start = clocks.length;
    for (const ms of [100, 200, 260, 300, 520]) {
      vi.setSystemTime(T0 + ms);
      act(() => advanceMedia(current(), 0.1));
    }
    expect(clocks.slice(start).map((clock) => clock.at - T0)).toEqual([260, 520]);
  });

  it('pauses both elements when the deck goes away', async () => {
    const deck = await mount({ nextAudio: track({ src: TRACK_B }) });
    const [playing, preloaded] = [current(), next()];
    deck.unmount();
    expect([playing.paused, preloaded.paused]).toEqual([true, true]);
  });
});

describe('the status pill', () => {
  it('names the track, the phase and the time, and keeps the time fresh while playing', async () => {
    await mount();
    const pill = () => screen.getByRole('button', { name: /^Background audio:/ });
    expect(pill().getAttribute('aria-label')).toBe(
      'Background audio: Still Waters. Playing. 0:04 of —:—. Open audio controls.',
    );
    act(() => setMediaDuration(current(), 200));
    fakeMedia(current()).currentTime = 65;
    await frames(260);
    expect(pill().getAttribute('aria-label')).toBe(
      'Background audio: Still Waters. Playing. 1:05 of 3:20. Open audio controls.',
    );
    expect(pill().querySelector('[data-moving="true"]')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Mute background audio' }));
    await flush();
    expect(pill().querySelector('[data-moving="true"]')).toBeNull();
  });
});

describe('as a follower', () => {
  const clock = (fields: Partial<SongAudioClock> = {}): SongAudioClock => ({
    songIndex: 2,
    playing: true,
    mediaTime: 40,
    at: T0 - 1000,
    muted: false,
    volume: 0.5,
    ...fields,
  });

  it('applies only the clock of its own song, and never starts by itself', async () => {
    const deck = await mount({ master: false, songIndex: 2, sync: null });
    expect(current().paused).toBe(true);
    expect(clocks).toEqual([]);

    await deck.set({ sync: clock({ songIndex: 3 }) });
    expect([current().paused, current().currentTime]).toEqual([true, 4]);

    await deck.set({ sync: clock() });
    expect([current().paused, current().currentTime, current().volume]).toEqual([false, 41, 0.5]);
    await deck.set({ sync: clock({ playing: false, mediaTime: 41.2, at: T0 }) });
    expect([current().paused, current().currentTime]).toEqual([true, 41]);
    expect(clocks).toEqual([]);
  });
});
