// @vitest-environment jsdom
// The stored-row word over the page's real shell client and a loopback server that
// speaks the bridge protocol. Each test imports the module afresh: one import is one page.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../core/shell/testing/bridge-server';

let server: BridgeServer;

async function freshPage(inShell: boolean): Promise<typeof import('./live-row-event')> {
  if (inShell) {
    window.__QUARN_DESKTOP__ = true;
    window.__QUARN_SHELL__ = { label: 'output', secret: server.secret, bridge: server.url };
  }
  vi.resetModules();
  return import('./live-row-event');
}

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start('output');
  server.answer('plugin:event|emit', () => ({ ok: true, value: null }));
});

afterEach(async () => {
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

describe('the live-row word', () => {
  it('is emitted to every window, and heard from any window until the listener stops', async () => {
    const page = await freshPage(true);
    const heard = vi.fn();
    const stop = page.listenLiveRowStored(heard);
    await vi.waitFor(() =>
      expect(server.calls('plugin:event|listen').map(({ args }) => args.event)).toEqual([
        'quarn-live-row',
      ]),
    );

    page.announceLiveRowStored();
    await vi.waitFor(() =>
      expect(server.calls('plugin:event|emit').map(({ args }) => args)).toEqual([
        { event: 'quarn-live-row', payload: null },
      ]),
    );
    server.sendEvent('quarn-live-row', null, 'main');
    await vi.waitFor(() => expect(heard).toHaveBeenCalledTimes(1));

    stop();
    await vi.waitFor(() => expect(server.calls('plugin:event|unlisten')).toHaveLength(1));
    server.sendEvent('quarn-live-row', null, 'main');
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it('does nothing outside the desktop shell, and a refused emit is no failure', async () => {
    const outside = await freshPage(false);
    outside.announceLiveRowStored();
    outside.listenLiveRowStored(() => {})();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(server.invokes).toEqual([]);

    const page = await freshPage(true);
    server.answer('plugin:event|emit', () => ({ ok: false, error: 'not allowed' }));
    page.announceLiveRowStored();
    await vi.waitFor(() => expect(server.calls('plugin:event|emit')).toHaveLength(1));
  });
});
