// @vitest-environment jsdom
// The receiving window's subscriber, with a plain broadcast channel object standing for
// the run deck.
import { cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import { PRESENT_CHANNEL_NAME } from './present-limits';
import { PROGRAM_ID, songCue, videoClock } from './testing/present-fixtures';
import type { PresentSubscriberOptions } from './use-present-subscriber';

type SubscriberModule = typeof import('./use-present-subscriber');
type OnState = Parameters<SubscriberModule['usePresentSubscriber']>[0];

interface Props {
  onState: OnState;
  options?: PresentSubscriberOptions;
}

let deck: BroadcastChannel;
let hellos = 0;
const settle = () => new Promise((resolve) => setTimeout(resolve, 30));
const stateMessage = (songIndex: number) => ({
  type: 'state',
  programId: PROGRAM_ID,
  songIndex,
  slideIndex: 0,
  blackout: false,
  override: null,
  scrollPaused: false,
});

async function load(): Promise<SubscriberModule> {
  vi.resetModules();
  return import('./use-present-subscriber');
}

function mount(module: SubscriberModule, initialProps: Props) {
  return renderHook((p: Props) => module.usePresentSubscriber(p.onState, p.options), {
    initialProps,
  });
}

beforeEach(() => {
  hellos = 0;
  deck = new BroadcastChannel(PRESENT_CHANNEL_NAME);
  deck.onmessage = (event: MessageEvent) => {
    if ((event.data as { type?: unknown }).type === 'hello') hellos += 1;
  };
});

afterEach(() => {
  cleanup();
  deck.close();
});

describe('usePresentSubscriber', () => {
  it('says hello once at mount and hands checked messages to the handlers', async () => {
    const module = await load();
    const onState = vi.fn();
    const onSongs = vi.fn();
    const onVideo = vi.fn();
    mount(module, { onState, options: { onSongs, onVideo } });
    await vi.waitFor(() => expect(hellos).toBe(1));

    deck.postMessage(stateMessage(2));
    deck.postMessage({ type: 'songs', programId: PROGRAM_ID, songs: [songCue(1)] });
    deck.postMessage({ type: 'songs', programId: PROGRAM_ID, songs: [songCue(1, { id: 'x' })] });
    deck.postMessage({ type: 'video', ...videoClock({ volume: 1.5 }) });
    deck.postMessage(null);
    deck.postMessage({ type: 'video', ...videoClock() });

    await vi.waitFor(() => expect(onVideo).toHaveBeenCalledTimes(1));
    expect(onState).toHaveBeenCalledTimes(1);
    expect(onState.mock.calls[0]![0]).toMatchObject({ songIndex: 2, override: { enabled: false } });
    expect(onSongs).toHaveBeenCalledTimes(1);
    expect(onVideo.mock.calls[0]![0]).toEqual(videoClock());
    expect(hellos).toBe(1);
  });

  it('reads the handlers of the moment, without reopening the channel', async () => {
    const module = await load();
    const first = vi.fn();
    const second = vi.fn();
    const onSongs = vi.fn();
    const { rerender } = mount(module, { onState: first });
    await vi.waitFor(() => expect(hellos).toBe(1));
    deck.postMessage(stateMessage(1));
    await vi.waitFor(() => expect(first).toHaveBeenCalledTimes(1));

    rerender({ onState: second, options: { onSongs } });
    deck.postMessage(stateMessage(2));
    deck.postMessage({ type: 'songs', programId: PROGRAM_ID, songs: [] });
    await vi.waitFor(() => expect(onSongs).toHaveBeenCalledWith([]));
    expect(second).toHaveBeenCalledTimes(1);
    expect(second.mock.calls[0]![0]).toMatchObject({ songIndex: 2 });
    expect(first).toHaveBeenCalledTimes(1);
    await settle();
    expect(hellos).toBe(1);
  });

  it('closes while disabled and says hello again when enabled once more', async () => {
    const module = await load();
    const onState = vi.fn();
    const { rerender, unmount } = mount(module, { onState, options: { enabled: false } });
    deck.postMessage(stateMessage(1));
    await settle();
    expect(hellos).toBe(0);
    expect(onState).not.toHaveBeenCalled();

    rerender({ onState, options: { enabled: true } });
    await vi.waitFor(() => expect(hellos).toBe(1));
    rerender({ onState, options: { enabled: false } });
    deck.postMessage(stateMessage(2));
    await settle();
    expect(onState).not.toHaveBeenCalled();

    rerender({ onState, options: {} });
    await vi.waitFor(() => expect(hellos).toBe(2));
    deck.postMessage(stateMessage(3));
    await vi.waitFor(() => expect(onState).toHaveBeenCalledTimes(1));

    unmount();
    deck.postMessage(stateMessage(4));
    await settle();
    expect(onState).toHaveBeenCalledTimes(1);
  });

  describe('inside the desktop shell', () => {
    let server: BridgeServer;

    beforeEach(async () => {
      vi.stubGlobal('WebSocket', NodeWebSocket);
      server = await BridgeServer.start('output');
      server.answer('plugin:event|emit', () => ({ ok: true, value: null }));
      window.__QUARN_DESKTOP__ = true;
      window.__QUARN_SHELL__ = { label: 'output', secret: server.secret, bridge: server.url };
    });

    afterEach(async () => {
      cleanup();
      delete window.__QUARN_DESKTOP__;
      delete window.__QUARN_SHELL__;
      await server.stop();
      vi.unstubAllGlobals();
    });

    it('says hello on both roads and takes messages from the app event too', async () => {
      const module = await load();
      const onState = vi.fn();
      const onBibleLive = vi.fn();
      mount(module, { onState, options: { onBibleLive } });
      await vi.waitFor(() => expect(hellos).toBe(1));
      await vi.waitFor(() =>
        expect(server.calls('plugin:event|emit').map(({ args }) => args)).toEqual([
          { event: 'quarn-present', payload: { type: 'hello' } },
        ]),
      );
      await vi.waitFor(() => expect(server.calls('plugin:event|listen')).toHaveLength(1));

      server.sendEvent('quarn-present', { ...stateMessage(5), bibleLive: null }, 'main');
      server.sendEvent('quarn-present', null, 'main');
      await vi.waitFor(() => expect(onBibleLive).toHaveBeenCalledWith(null));
      expect(
        onState.mock.calls.map(([state]) => (state as { songIndex: number }).songIndex),
      ).toEqual([5]);

      cleanup();
      await vi.waitFor(() => expect(server.calls('plugin:event|unlisten')).toHaveLength(1));
    });
  });
});
