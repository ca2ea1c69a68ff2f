// @vitest-environment jsdom
// The two toggles against the real shell client and a stand-in for the host's
// window operations.
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import { WindowHostStandIn } from './testing/window-host-stand-in';

let server: BridgeServer;
let host: WindowHostStandIn;

const settle = () => new Promise((resolve) => setTimeout(resolve, 30));
const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });
const pressed = (name: string) => button(name).getAttribute('aria-pressed');
const enabled = (name: string) => !button(name).disabled;

async function renderPanel(): Promise<void> {
  const { OutputWindowsPanel } = await import('.');
  render(<OutputWindowsPanel />);
}

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
  host = new WindowHostStandIn(server);
  host.monitors = [{ name: 'HDMI-1', x: 0, y: 0, width: 1920, height: 1080 }];
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  vi.resetModules();
});

afterEach(async () => {
  cleanup();
  // Ends this page's destroyed listeners before the next test's server starts.
  for (const label of [...host.windows.keys()]) host.closeByHand(label);
  await settle();
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

describe('output windows panel', () => {
  it('shows the windows as they are when it mounts', async () => {
    host.windows.set('confidence', { url: '', title: '', visible: true, fullscreen: true });
    await renderPanel();

    await waitFor(() => expect(pressed('Close confidence')).toBe('true'));
    expect(pressed('Audience output')).toBe('false');
  });

  it('opens and closes the audience output, and follows a close by hand', async () => {
    await renderPanel();
    await waitFor(() => expect(host.calls('plugin:window|get_all_windows')).not.toHaveLength(0));

    act(() => button('Audience output').click());
    await waitFor(() => expect(pressed('Close audience')).toBe('true'));
    expect(host.windows.get('output')?.url).toBe(`${window.location.origin}/output-desktop.html`);
    expect(pressed('Confidence monitor')).toBe('false');

    // The window's own close control.
    act(() => host.closeByHand('output'));
    await waitFor(() => expect(pressed('Audience output')).toBe('false'));

    act(() => button('Audience output').click());
    await waitFor(() => expect(enabled('Close audience')).toBe(true));
    act(() => button('Close audience').click());
    await waitFor(() => expect(enabled('Audience output')).toBe(true));
    expect(host.windows.has('output')).toBe(false);
    expect(host.calls('plugin:window|close')).toHaveLength(1);
  });

  it('holds both buttons while a window is being opened', async () => {
    await renderPanel();
    await waitFor(() => expect(host.calls('plugin:window|get_all_windows')).not.toHaveLength(0));
    const creation = host.hold('create');

    act(() => button('Confidence monitor').click());
    await waitFor(() => expect(enabled('Confidence monitor')).toBe(false));
    expect(enabled('Audience output')).toBe(false);

    creation.release();
    await waitFor(() => expect(enabled('Close confidence')).toBe(true));
    expect(enabled('Audience output')).toBe(true);
  });

  it('clears busy and shows the windows unchanged when opening fails', async () => {
    host.refuse('create', 'Chromium is not running');
    await renderPanel();
    await waitFor(() => expect(host.calls('plugin:window|get_all_windows')).not.toHaveLength(0));

    act(() => button('Audience output').click());
    await waitFor(() => expect(host.calls('plugin:webview|create_webview_window')).toHaveLength(1));
    await waitFor(() => expect(enabled('Audience output')).toBe(true));
    expect(pressed('Audience output')).toBe('false');
  });

  it('shows both closed when asking fails', async () => {
    host.windows.set('output', { url: '', title: '', visible: true, fullscreen: true });
    host.refuse('is_visible', 'window was closed');
    await renderPanel();
    await waitFor(() => expect(host.calls('plugin:window|is_visible')).not.toHaveLength(0));
    await settle();
    expect(pressed('Audience output')).toBe('false');
  });
});
