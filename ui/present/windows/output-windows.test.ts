// @vitest-environment jsdom
// The window manager in the operator page, with the real shell client talking
// the bridge protocol to a stand-in for the host's window operations.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import { WindowHostStandIn, type StandInMonitor } from './testing/window-host-stand-in';

type WindowsModule = typeof import('.');

let server: BridgeServer;
let host: WindowHostStandIn;
let windows: WindowsModule;
let closedEvents = 0;
const countClosed = () => (closedEvents += 1);

const laptop: StandInMonitor = { name: 'eDP-1', x: 0, y: 0, width: 1920, height: 1200 };
const projector: StandInMonitor = { name: 'HDMI-1', x: 1920, y: 0, width: 1280, height: 720 };

const settle = () => new Promise((resolve) => setTimeout(resolve, 30));

function createCalls() {
  return host.calls('plugin:webview|create_webview_window').map((call) => call.args);
}

function callsFor(operation: string, label: string) {
  return host.calls(`plugin:window|${operation}`).filter((call) => call.args.label === label);
}

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
  host = new WindowHostStandIn(server);
  host.monitors = [laptop, projector];
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  // One import is one page: its own connection and its own watched set.
  vi.resetModules();
  windows = await import('.');
  closedEvents = 0;
  window.addEventListener('quarn-desktop-output-closed', countClosed);
});

afterEach(async () => {
  // Closing what is still open ends this page's listeners, so the page does
  // not reconnect to the next test's server and take its events.
  for (const label of [...host.windows.keys()]) host.closeByHand(label);
  await settle();
  window.removeEventListener('quarn-desktop-output-closed', countClosed);
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  localStorage.clear();
  await server.stop();
  vi.unstubAllGlobals();
});

describe('opening a presentation window', () => {
  it('creates the audience output full-screen on the first monitor by default', async () => {
    await windows.openAudienceOutput();

    expect(createCalls()).toEqual([
      {
        label: 'output',
        url: `${window.location.origin}/output-desktop.html`,
        title: 'Audience output',
        x: 0,
        y: 0,
        width: 1920,
        height: 1200,
        resizable: true,
        decorations: false,
        fullscreen: true,
      },
    ]);
    // Full screen is asked for once more after creation.
    await vi.waitFor(() => expect(callsFor('set_fullscreen', 'output')).toHaveLength(1));
    expect(callsFor('set_fullscreen', 'output')[0]!.args.value).toBe(true);
  });

  it.each([
    [
      'the confidence default picks the second monitor',
      'confidence',
      null,
      [laptop, projector],
      projector,
    ],
    [
      'the confidence default with one monitor picks that one',
      'confidence',
      null,
      [laptop],
      laptop,
    ],
    [
      'an index past the list picks the last monitor',
      'output',
      '4',
      [laptop, projector],
      projector,
    ],
    ['"-3" reads as the audience default', 'output', '-3', [laptop, projector], laptop],
    ['"abc" reads as the confidence default', 'confidence', 'abc', [laptop, projector], projector],
  ] as const)('%s', async (_case, label, stored, monitors, expected) => {
    host.monitors = [...monitors];
    if (stored !== null) localStorage.setItem(`quarn-${label}-monitor`, stored);

    await (label === 'output' ? windows.openAudienceOutput() : windows.openConfidenceMonitor());

    expect(createCalls()[0]).toMatchObject({
      label,
      x: expected.x,
      y: expected.y,
      width: expected.width,
      height: expected.height,
    });
  });

  it('opens at the origin in 1280 x 720 when no monitor is reported', async () => {
    host.monitors = [];
    await windows.openConfidenceMonitor();
    expect(createCalls()[0]).toMatchObject({
      label: 'confidence',
      url: `${window.location.origin}/confidence-desktop.html`,
      title: 'Confidence monitor',
      x: 0,
      y: 0,
      width: 1280,
      height: 720,
    });
  });

  it.each([
    ['"0" opens framed and windowed', '0', false],
    ['"false" still opens full-screen', 'false', true],
  ])('%s', async (_case, stored, fullscreen) => {
    localStorage.setItem('quarn-output-fullscreen', stored);
    await windows.openAudienceOutput();
    expect(createCalls()[0]).toMatchObject({ fullscreen, decorations: !fullscreen });
    await settle();
    expect(callsFor('set_fullscreen', 'output')).toHaveLength(fullscreen ? 1 : 0);
  });

  it('ignores a refused full-screen request after creating the window', async () => {
    // A rejection left unhandled would fail this run.
    host.refuse('set_fullscreen', 'set_fullscreen not allowed');

    await expect(windows.openAudienceOutput()).resolves.toBeUndefined();
    await vi.waitFor(() => expect(callsFor('set_fullscreen', 'output')).toHaveLength(1));
    await settle();
    expect(host.windows.has('output')).toBe(true);
  });

  it('passes a refused creation on to the caller and leaves nothing watched', async () => {
    host.refuse('create', 'refusing to open the page');
    await expect(windows.openAudienceOutput()).rejects.toBe('refusing to open the page');
    host.allow('create');

    await windows.openAudienceOutput();
    host.closeByHand('output');
    await vi.waitFor(() => expect(closedEvents).toBe(1));
  });
});

describe('opening a window that is already open', () => {
  it('shows and focuses it instead of creating a second one, on the monitor it is on', async () => {
    await windows.openAudienceOutput();
    localStorage.setItem('quarn-output-monitor', '1');
    host.windows.get('output')!.visible = false;

    await windows.openAudienceOutput();

    expect(createCalls()).toHaveLength(1);
    expect(callsFor('show', 'output')).toHaveLength(1);
    expect(callsFor('set_focus', 'output')).toHaveLength(1);
    expect(host.windows.get('output')!.visible).toBe(true);
    // Once after creation, once more on the second open.
    await vi.waitFor(() => expect(callsFor('set_fullscreen', 'output')).toHaveLength(2));
  });

  it('makes one window of two opens pressed at once', async () => {
    const creation = host.hold('create');
    const first = windows.openAudienceOutput();
    const second = windows.openAudienceOutput();
    await vi.waitFor(() => expect(createCalls()).toHaveLength(1));
    creation.release();

    await Promise.all([first, second]);
    expect(createCalls()).toHaveLength(1);
    expect(callsFor('show', 'output')).toHaveLength(1);
  });

  it('does not re-apply full-screen when the operator chose a windowed output', async () => {
    localStorage.setItem('quarn-output-fullscreen', '0');
    await windows.openAudienceOutput();
    await windows.openAudienceOutput();
    await settle();
    expect(callsFor('set_fullscreen', 'output')).toHaveLength(0);
  });

  it('ignores a refused full-screen request but passes a failed show on', async () => {
    await windows.openAudienceOutput();
    host.refuse('set_fullscreen', 'set_fullscreen not allowed');
    await expect(windows.openAudienceOutput()).resolves.toBeUndefined();

    host.refuse('show', 'window was closed');
    await expect(windows.openAudienceOutput()).rejects.toBe('window was closed');
  });
});

describe('watching for a closed window', () => {
  it('tells the page once for each window closed by hand, across reopening', async () => {
    await windows.openAudienceOutput();
    await windows.openAudienceOutput();
    host.closeByHand('output');
    await vi.waitFor(() => expect(closedEvents).toBe(1));

    await windows.openAudienceOutput();
    host.closeByHand('output');
    await vi.waitFor(() => expect(closedEvents).toBe(2));
    await settle();
    expect(closedEvents).toBe(2);
    expect(createCalls()).toHaveLength(2);
  });

  it('listens again at the next open when listening failed', async () => {
    host.refuseDestroyedListens(1);
    await windows.openAudienceOutput();
    await settle();

    await windows.openAudienceOutput();
    host.closeByHand('output');
    await vi.waitFor(() => expect(closedEvents).toBe(1));
    const destroyedListens = host
      .calls('plugin:event|listen')
      .filter((call) => call.args.event === 'quarn://window-destroyed');
    expect(destroyedListens).toHaveLength(2);
  });

  it('ignores the closing of windows it does not watch', async () => {
    await windows.openAudienceOutput();
    host.windows.set('other', { url: '', title: '', visible: true, fullscreen: false });
    host.closeByHand('other');
    await settle();
    expect(closedEvents).toBe(0);
  });
});

describe('closing and asking', () => {
  it('closes an open window, and the page hears of it', async () => {
    await windows.openConfidenceMonitor();
    expect(await windows.isConfidenceMonitorOpen()).toBe(true);

    await windows.closeConfidenceMonitor();

    expect(host.windows.has('confidence')).toBe(false);
    expect(await windows.isConfidenceMonitorOpen()).toBe(false);
    await vi.waitFor(() => expect(closedEvents).toBe(1));
  });

  it('does nothing for a window the operator already closed by hand', async () => {
    await windows.openAudienceOutput();
    host.closeByHand('output');
    await windows.closeAudienceOutput();
    await windows.closeConfidenceMonitor();
    expect(callsFor('close', 'output')).toHaveLength(0);
    expect(callsFor('close', 'confidence')).toHaveLength(0);
  });

  it('counts a window gone between the lookup and the close as closed', async () => {
    await windows.openAudienceOutput();
    host.refuse('close', 'window was closed');
    await expect(windows.closeAudienceOutput()).resolves.toBeUndefined();

    host.refuse('close', 'DevTools did not answer');
    await expect(windows.closeAudienceOutput()).rejects.toBe('DevTools did not answer');
  });

  it.each([
    ['no window', null, null, false],
    ['a visible window', true, null, true],
    ['a minimised window', false, null, false],
    ['a failed question', true, 'window was closed', false],
  ])('answers whether it is open for %s', async (_case, visible, refusal, expected) => {
    if (visible !== null) {
      host.windows.set('output', { url: '', title: '', visible, fullscreen: false });
    }
    if (refusal) host.refuse('is_visible', refusal);
    expect(await windows.isAudienceOutputOpen()).toBe(expected);
  });

  it('counts a failed window list as closed', async () => {
    server.answer('plugin:window|get_all_windows', () => ({ ok: false, error: 'not allowed' }));
    expect(await windows.isAudienceOutputOpen()).toBe(false);
  });

  it('lists the monitors for the settings page in the shell order', async () => {
    host.monitors = [projector, { ...laptop, name: null }];
    expect(await windows.listDisplays()).toEqual([
      { index: 0, name: 'HDMI-1', width: 1280, height: 720 },
      { index: 1, name: 'Display 2', width: 1920, height: 1200 },
    ]);
  });
});
