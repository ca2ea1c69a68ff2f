// @vitest-environment jsdom
// The run deck's publisher as a receiving window hears it: a plain broadcast channel
// object stands for the other window.
import { cleanup, render, renderHook } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import type { BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues/cue';
import type { OverlaySet } from '../overlays/overlay-model';
import { PRESENT_CHANNEL_NAME } from './present-limits';
import type { PresentPosition, SongAudioClock, VideoClock } from './present-message';
import {
  OTHER_PROGRAM_ID,
  PROGRAM_ID,
  deckCue,
  livePassage,
  position,
  songAudioClock,
  videoClock,
} from './testing/present-fixtures';
import type { ClockHolder } from './use-present-publisher';

type PublisherModule = typeof import('./use-present-publisher');

interface DeckProps {
  programId: string | null;
  position: PresentPosition;
  cues: readonly Cue[];
  bibleLive: BibleLive | null;
  applied: OverlaySet | null;
  madeAt?: () => number | null;
}

const channels: BroadcastChannel[] = [];
let heard: Record<string, unknown>[] = [];
let window2: BroadcastChannel;

function otherWindow(): BroadcastChannel {
  const channel = new BroadcastChannel(PRESENT_CHANNEL_NAME);
  channels.push(channel);
  return channel;
}

const types = () => heard.map((message) => message.type);
const settle = () => new Promise((resolve) => setTimeout(resolve, 30));

async function heardTypes(expected: string[]): Promise<void> {
  await vi.waitFor(() => expect(types()).toEqual(expected));
  // Nothing more follows.
  await settle();
  expect(types()).toEqual(expected);
}

function openDeck(module: PublisherModule, initial: Partial<DeckProps> = {}) {
  const videoRef: ClockHolder<VideoClock> = { current: null };
  const songAudioRef: ClockHolder<SongAudioClock> = { current: null };
  const props: DeckProps = {
    programId: PROGRAM_ID,
    position: position(),
    cues: [deckCue(1), deckCue(2)],
    bibleLive: null,
    applied: null,
    ...initial,
  };
  const hook = renderHook(
    (p: DeckProps) =>
      module.usePresentPublisher(
        p.programId,
        p.position,
        p.cues,
        videoRef,
        songAudioRef,
        p.bibleLive,
        p.applied,
        p.madeAt,
      ),
    { initialProps: props },
  );
  return { ...hook, videoRef, songAudioRef, props };
}

async function load(): Promise<PublisherModule> {
  vi.resetModules();
  return import('./use-present-publisher');
}

const overlaySet: OverlaySet = { rev: 3, hidden: false, programId: PROGRAM_ID, items: [] };

beforeEach(() => {
  heard = [];
  window2 = otherWindow();
  window2.onmessage = (event: MessageEvent) => heard.push(event.data as Record<string, unknown>);
});

afterEach(() => {
  vi.restoreAllMocks();
  // Unmounts every deck, so no channel of an earlier test answers.
  cleanup();
  for (const channel of channels.splice(0)) channel.close();
});

describe('announce', () => {
  it('posts songs, state and the passage when the deck opens, clocks only once reported', async () => {
    const module = await load();
    const passage = livePassage();
    const opened = Date.now();
    const { props } = openDeck(module, {
      position: position({ songIndex: 1, slideIndex: 2, scrollPaused: true }),
      bibleLive: passage,
    });

    await heardTypes(['songs', 'state', 'bibleLive']);
    expect(heard[0]).toEqual({ type: 'songs', programId: PROGRAM_ID, songs: props.cues });
    expect(heard[1]).toEqual({
      type: 'state',
      programId: PROGRAM_ID,
      ...position({ songIndex: 1, slideIndex: 2, scrollPaused: true }),
      bibleLive: passage,
      madeAt: expect.any(Number) as unknown,
    });
    // Stamped when posted, on the clock the stored row's time is taken from.
    const { madeAt } = heard[1] as { madeAt: number };
    expect(madeAt).toBeGreaterThanOrEqual(opened);
    expect(madeAt).toBeLessThanOrEqual(Date.now());
    expect(heard[2]).toEqual({ type: 'bibleLive', programId: PROGRAM_ID, bibleLive: passage });
  });

  it('answers every hello with the whole state, the latest clocks and the applied overlay set', async () => {
    const module = await load();
    const { result, videoRef, songAudioRef } = openDeck(module, { applied: overlaySet });
    await heardTypes(['songs', 'state', 'bibleLive']);

    result.current.postVideo(videoClock());
    result.current.postSongAudio(songAudioClock());
    expect(videoRef.current).toEqual(videoClock());
    expect(songAudioRef.current).toEqual(songAudioClock());
    await heardTypes(['songs', 'state', 'bibleLive', 'video', 'songAudio']);

    heard = [];
    window2.postMessage({ type: 'hello' });
    await heardTypes(['songs', 'state', 'bibleLive', 'video', 'songAudio', 'overlays']);
    expect(heard[3]).toEqual({ type: 'video', ...videoClock() });
    expect(heard[4]).toEqual({ type: 'songAudio', ...songAudioClock() });
    expect(heard[5]).toEqual({
      type: 'overlays',
      rev: 3,
      hidden: false,
      programId: PROGRAM_ID,
      set: overlaySet,
    });

    // Messages that are not a hello are not answered.
    heard = [];
    window2.postMessage({ type: 'state' });
    window2.postMessage('hello');
    await heardTypes([]);
  });

  it('stays closed without a program, and closes when the deck does', async () => {
    const module = await load();
    const { rerender, unmount, props, result } = openDeck(module, { programId: null });
    window2.postMessage({ type: 'hello' });
    result.current.postVideo(videoClock());
    await heardTypes([]);

    rerender({ ...props, programId: PROGRAM_ID });
    await heardTypes(['songs', 'state', 'bibleLive', 'video']);

    unmount();
    heard = [];
    window2.postMessage({ type: 'hello' });
    await heardTypes([]);
  });
});

describe('change posts', () => {
  it.each<[string, (p: DeckProps) => Partial<DeckProps>, string[]]>([
    ['a new position object with the same fields', (p) => ({ position: { ...p.position } }), []],
    ['a new slide', (p) => ({ position: { ...p.position, slideIndex: 1 } }), ['state']],
    ['blackout', (p) => ({ position: { ...p.position, blackout: true } }), ['state']],
    ['scroll pause', (p) => ({ position: { ...p.position, scrollPaused: true } }), ['state']],
    [
      'a new override object, even with equal fields',
      (p) => ({ position: { ...p.position, override: { ...p.position.override } } }),
      ['state'],
    ],
    ['a new passage', () => ({ bibleLive: livePassage() }), ['state', 'bibleLive']],
    ['a new cue list, even with the same cues', (p) => ({ cues: [...p.cues] }), ['songs']],
    ['a new applied overlay set', () => ({ applied: overlaySet }), []],
  ])('%s posts %j', async (_name, change, expected) => {
    const module = await load();
    const { rerender, props } = openDeck(module);
    await heardTypes(['songs', 'state', 'bibleLive']);
    heard = [];

    rerender({ ...props, ...change(props) });
    await heardTypes(expected);
  });

  it("stamps a state the deck took in from the stored row with that row's time", async () => {
    const module = await load();
    const rowTime = Date.parse('2026-03-01T10:00:00.000Z');
    const { rerender, props } = openDeck(module, { madeAt: () => rowTime });
    await heardTypes(['songs', 'state', 'bibleLive']);
    expect(heard[1]).toMatchObject({ madeAt: rowTime });
    heard = [];

    rerender({ ...props, position: { ...props.position, slideIndex: 1 }, madeAt: () => null });
    await heardTypes(['state']);
    expect((heard[0] as { madeAt: number }).madeAt).toBeGreaterThan(rowTime);
  });

  it("posts a step before the deck's own passive effects run", async () => {
    const module = await load();
    const order: string[] = [];
    // eslint-disable-next-line @typescript-eslint/unbound-method -- called with its channel below
    const post = BroadcastChannel.prototype.postMessage;
    vi.spyOn(BroadcastChannel.prototype, 'postMessage').mockImplementation(function (
      this: BroadcastChannel,
      message: { type: string; slideIndex?: number },
    ) {
      if (message.type === 'state') order.push(`state ${message.slideIndex}`);
      post.call(this, message);
    });
    const clock = { current: null };
    const cues = [deckCue(1)];
    // Stands for the deck's strip, whose effect scrolls the new slide into view.
    function Strip({ slideIndex }: { slideIndex: number }) {
      useEffect(() => void order.push(`strip ${slideIndex}`), [slideIndex]);
      return null;
    }
    function Deck({ slideIndex }: { slideIndex: number }) {
      module.usePresentPublisher(
        PROGRAM_ID,
        { ...position(), slideIndex },
        cues,
        clock,
        clock,
        null,
        null,
      );
      return <Strip slideIndex={slideIndex} />;
    }
    const view = render(<Deck slideIndex={0} />);
    order.length = 0;

    view.rerender(<Deck slideIndex={1} />);

    expect(order).toEqual(['state 1', 'strip 1']);
  });

  it('posts a place it is handed before the render, once: the render finds it sent', async () => {
    const module = await load();
    const { rerender, props, result } = openDeck(module);
    await heardTypes(['songs', 'state', 'bibleLive']);
    heard = [];
    const moved = { ...props.position, slideIndex: 1 };

    // Another program's place, or the same place again, is not posted.
    result.current.postPlace(OTHER_PROGRAM_ID, { ...moved, bibleLive: null });
    result.current.postPlace(PROGRAM_ID, { ...props.position, bibleLive: null });
    result.current.postPlace(PROGRAM_ID, { ...moved, bibleLive: null });
    await heardTypes(['state']);
    expect(heard[0]).toMatchObject({ programId: PROGRAM_ID, slideIndex: 1 });

    rerender({ ...props, position: moved });
    await heardTypes(['state']);
  });

  it('a program change closes the old channel and announces the new program, clocks kept', async () => {
    const module = await load();
    const { rerender, props, result } = openDeck(module);
    result.current.postVideo(videoClock({ mediaTime: 40 }));
    await heardTypes(['songs', 'state', 'bibleLive', 'video']);
    heard = [];

    rerender({ ...props, programId: OTHER_PROGRAM_ID, cues: [deckCue(7)] });
    await heardTypes(['songs', 'state', 'bibleLive', 'video']);
    expect(heard.slice(0, 3).map((message) => message.programId)).toEqual([
      OTHER_PROGRAM_ID,
      OTHER_PROGRAM_ID,
      OTHER_PROGRAM_ID,
    ]);
    expect(heard[3]).toMatchObject({ type: 'video', mediaTime: 40 });

    // One channel answers: a hello is answered once.
    heard = [];
    window2.postMessage({ type: 'hello' });
    await heardTypes(['songs', 'state', 'bibleLive', 'video']);
  });
});

describe('inside the desktop shell', () => {
  let server: BridgeServer;

  beforeEach(async () => {
    vi.stubGlobal('WebSocket', NodeWebSocket);
    server = await BridgeServer.start();
    server.answer('plugin:event|emit', () => ({ ok: true, value: null }));
    window.__QUARN_DESKTOP__ = true;
    window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  });

  afterEach(async () => {
    delete window.__QUARN_DESKTOP__;
    delete window.__QUARN_SHELL__;
    await server.stop();
    vi.unstubAllGlobals();
  });

  const emitted = () =>
    server.calls('plugin:event|emit').map(({ args }) => (args.payload as { type: string }).type);

  it('copies every message to the app event but the overlay set, and answers a hello heard there', async () => {
    const module = await load();
    openDeck(module, { applied: overlaySet });
    await vi.waitFor(() => expect(server.calls('plugin:event|listen')).toHaveLength(1));
    await vi.waitFor(() => expect(emitted()).toEqual(['songs', 'state', 'bibleLive']));
    heard = [];

    server.sendEvent('quarn-present', { type: 'hello' }, 'output');
    await heardTypes(['songs', 'state', 'bibleLive', 'overlays']);
    await vi.waitFor(() =>
      expect(emitted()).toEqual(['songs', 'state', 'bibleLive', 'songs', 'state', 'bibleLive']),
    );
    await settle();
    expect(emitted()).not.toContain('overlays');
  });
});
