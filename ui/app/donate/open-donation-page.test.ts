// @vitest-environment jsdom
// Inside the desktop shell the page goes to the host's opener, never to a
// tab of the web view itself.
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import { DONATION_PAGE_URL } from './donate-settings';
import { openDonationPage } from './open-donation-page';

let server: BridgeServer;

beforeAll(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
});
afterAll(async () => {
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

it('asks the host to open the donation page and passes on its refusal', async () => {
  const tab = vi.spyOn(window, 'open').mockImplementation(() => null);
  server.answer('plugin:opener|open_url', () => ({ ok: true, value: null }));
  await openDonationPage();
  expect(server.calls('plugin:opener|open_url').map((call) => call.args)).toEqual([
    { url: DONATION_PAGE_URL },
  ]);

  server.answer('plugin:opener|open_url', () => ({ ok: false, error: 'not allowed' }));
  await expect(openDonationPage()).rejects.toThrow('not allowed');
  expect(tab).not.toHaveBeenCalled();
});
