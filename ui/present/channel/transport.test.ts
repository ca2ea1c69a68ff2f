// @vitest-environment jsdom
// Both roads of the present channel, with the page's real shell client talking to a
// loopback server that speaks the bridge protocol. Each test imports the modules afresh:
// one import is one page.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import { PRESENT_CHANNEL_NAME } from './present-limits';
import type { PresentMessage } from './present-message';

type TransportModule = typeof import('./transport');

let server: BridgeServer;
const channels: BroadcastChannel[] = [];

function openChannel(): BroadcastChannel {
  const channel = new BroadcastChannel(PRESENT_CHANNEL_NAME);
  channels.push(channel);
  return channel;
}

function heardOn(channel: BroadcastChannel): unknown[] {
  const heard: unknown[] = [];
  channel.onmessage = (event: MessageEvent) => heard.push(event.data);
  return heard;
}

async function freshPage(inShell: boolean): Promise<TransportModule> {
  if (inShell) {
    window.__QUARN_DESKTOP__ = true;
    window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  }
  vi.resetModules();
  return import('./transport');
}

const emits = () =>
  server
    .calls('plugin:event|emit')
    .map(({ args }) => ({ event: args.event, payload: args.payload }));

const state: PresentMessage = {
  type: 'bibleLive',
  programId: '0b5e6f7a-8c9d-4e1f-a2b3-c4d5e6f7a8b9',
  bibleLive: null,
};

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
});

afterEach(async () => {
  for (const channel of channels.splice(0)) channel.close();
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

describe('postPresentMessage', () => {
  it('posts on the channel object and, in the shell, emits the app event of the same name', async () => {
    const transport = await freshPage(true);
    server.answer('plugin:event|emit', () => ({ ok: true, value: null }));
    const heard = heardOn(openChannel());

    transport.postPresentMessage(openChannel(), state);

    await vi.waitFor(() => expect(heard).toEqual([state]));
    await vi.waitFor(() => expect(emits()).toEqual([{ event: 'quarn-present', payload: state }]));
  });

  it('still broadcasts when the emit is refused, and when the channel object is closed it still emits', async () => {
    const transport = await freshPage(true);
    server.answer('plugin:event|emit', () => ({ ok: false, error: 'not allowed' }));
    const heard = heardOn(openChannel());
    const closed = openChannel();
    closed.close();

    transport.postPresentMessage(openChannel(), state);
    transport.postPresentMessage(closed, { type: 'hello' });

    await vi.waitFor(() => expect(heard).toEqual([state]));
    await vi.waitFor(() =>
      expect(emits().map(({ payload }) => payload)).toEqual([state, { type: 'hello' }]),
    );
  });

  it('uses the broadcast channel alone outside the shell', async () => {
    const transport = await freshPage(false);
    const heard = heardOn(openChannel());

    transport.postPresentMessage(openChannel(), state);
    transport.emitPresentEvent(state);

    await vi.waitFor(() => expect(heard).toEqual([state]));
    expect(server.connectionCount).toBe(0);
  });
});

describe('listenPresentEvent', () => {
  it('hands over the payload of every present event, from any window, until stopped', async () => {
    const transport = await freshPage(true);
    const payloads: unknown[] = [];
    const stop = transport.listenPresentEvent((payload) => payloads.push(payload));
    await vi.waitFor(() => expect(server.calls('plugin:event|listen')).toHaveLength(1));
    expect(server.calls('plugin:event|listen')[0]!.args).toEqual({ event: 'quarn-present' });

    server.sendEvent('quarn-present', { type: 'hello' }, 'output');
    server.sendEvent('quarn-present', { type: 'hello' }, 'confidence');
    server.sendEvent('quarn-other', { type: 'hello' }, 'output');
    await vi.waitFor(() => expect(payloads).toHaveLength(2));

    stop();
    await vi.waitFor(() => expect(server.calls('plugin:event|unlisten')).toHaveLength(1));
    server.sendEvent('quarn-present', { type: 'state' });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(payloads).toEqual([{ type: 'hello' }, { type: 'hello' }]);
  });

  it('stopped before the host confirmed, removes the listener once it does and delivers nothing', async () => {
    const transport = await freshPage(true);
    server.answer('plugin:event|listen', () => null);
    const payloads: unknown[] = [];
    const stop = transport.listenPresentEvent((payload) => payloads.push(payload));
    await vi.waitFor(() => expect(server.calls('plugin:event|listen')).toHaveLength(1));

    stop();
    // The host registered it and an event is on its way before the answer arrives.
    server.sendEvent('quarn-present', { type: 'hello' });
    server.reply(server.calls('plugin:event|listen')[0]!.id, { ok: true, value: 77 });

    await vi.waitFor(() =>
      expect(server.calls('plugin:event|unlisten').map(({ args }) => args)).toEqual([
        { event: 'quarn-present', eventId: 77 },
      ]),
    );
    expect(payloads).toEqual([]);
  });

  it('ignores a refused listen, and does nothing outside the shell', async () => {
    const refused = await freshPage(true);
    server.answer('plugin:event|listen', () => ({ ok: false, error: 'not allowed' }));
    const stop = refused.listenPresentEvent(() => {});
    await vi.waitFor(() => expect(server.calls('plugin:event|listen')).toHaveLength(1));
    stop();

    delete window.__QUARN_DESKTOP__;
    delete window.__QUARN_SHELL__;
    const outside = await freshPage(false);
    outside.listenPresentEvent(() => {})();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(server.calls('plugin:event|unlisten')).toEqual([]);
    expect(server.connectionCount).toBe(1);
  });
});
