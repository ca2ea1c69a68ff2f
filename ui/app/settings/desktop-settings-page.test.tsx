// @vitest-environment jsdom
// The settings page against the real shell client and a scripted stand-in for
// the host's end of the bridge.
import {
  act,
  cleanup,
  configure,
  fireEvent,
  render,
  screen,
  waitFor,
  within,
} from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer, type Answer } from '../../core/shell/testing/bridge-server';

let server: BridgeServer;

// Every answer makes a real round trip over a socket; a loaded machine needs
// more than the default second.
configure({ asyncUtilTimeout: 5000 });

const RUNNING = {
  running: true,
  port: 17890,
  pairing_code: 'ABCD2345',
  lan_url: 'http://192.168.1.20:17890/c/tok',
  lan_base_url: 'http://192.168.1.20:17890',
  present_token: 'pt',
};
const STOPPED = {
  running: false,
  port: null,
  pairing_code: null,
  lan_url: null,
  lan_base_url: null,
  present_token: null,
};

const ok = (value: unknown): Answer => ({ ok: true, value });
const button = (name: string | RegExp) => screen.getByRole<HTMLButtonElement>('button', { name });
const section = (name: string) => screen.getByRole('region', { name });
const optionTexts = (select: HTMLElement) =>
  within(select)
    .getAllByRole('option')
    .map((option) => option.textContent);

function monitors(list: { name: string; width: number; height: number }[]) {
  server.answer('plugin:window|available_monitors', () =>
    ok(
      list.map((m) => ({
        name: m.name,
        position: { x: 0, y: 0 },
        size: { width: m.width, height: m.height },
        scaleFactor: 1,
        primary: false,
      })),
    ),
  );
}

function audioDevices(devices: { deviceId: string; label: string }[]) {
  vi.stubGlobal('navigator', {
    ...navigator,
    mediaDevices: {
      enumerateDevices: () =>
        Promise.resolve([
          { kind: 'audioinput', deviceId: 'mic', label: 'Microphone' },
          ...devices.map((d) => ({ kind: 'audiooutput', ...d })),
        ]),
    },
  });
}

async function renderPage(): Promise<void> {
  const { DesktopSettingsPage } = await import('.');
  render(<DesktopSettingsPage />);
  // Every mount asks the clicker status; once it has been answered the
  // page's first round of questions is in.
  await waitFor(() => expect(server.calls('clicker_server_status')).toHaveLength(1));
}

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  // No update notice unless a test offers one.
  vi.stubGlobal('fetch', () => Promise.reject(new Error('offline')));
  server = await BridgeServer.start();
  server.answer('plugin:app|version', () => ok('2.4.1'));
  server.answer('clicker_server_status', () => ok(STOPPED));
  server.answer('plugin:global-shortcut|unregister_all', () => ok(null));
  server.answer('plugin:global-shortcut|register', () => ok(null));
  monitors([]);
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  window.localStorage.clear();
  vi.resetModules();
});

afterEach(async () => {
  cleanup();
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

describe('settings page frame', () => {
  it('shows the heading, the sections in order and the version once known', async () => {
    server.answer('plugin:app|version', () => null);
    await renderPage();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Desktop settings');
    screen.getByText('Displays, shortcuts, local clicker, and backup for this computer.');
    expect(
      screen.getAllByRole('heading', { level: 2 }).map((heading) => heading.textContent),
    ).toEqual([
      'About',
      'Displays',
      'Audio output',
      'Keyboard shortcuts',
      'Phone clicker on Wi-Fi',
      'Backup',
    ]);
    screen.getByText('Quarn for Linux version ….');

    await waitFor(() => expect(server.calls('plugin:app|version')).toHaveLength(1));
    act(() => server.reply(server.calls('plugin:app|version')[0]!.id, ok('2.4.1')));
    await screen.findByText('Quarn for Linux version 2.4.1.');
  });

  it('mounts the update notice when a newer version is offered', async () => {
    vi.stubGlobal('fetch', () =>
      Promise.resolve(new Response(JSON.stringify({ version: '9.0.0' }), { status: 200 })),
    );
    await renderPage();
    await screen.findByText('New version available');
  });
});

describe('displays section', () => {
  it('offers only the primary display when no monitor is known', async () => {
    await renderPage();
    for (const id of ['output-monitor', 'confidence-monitor']) {
      expect(optionTexts(document.getElementById(id)!)).toEqual(['Primary display']);
    }
  });

  it('lists the monitors, shows the stored choices and saves a change at once', async () => {
    monitors([
      { name: 'Laptop', width: 1920, height: 1200 },
      { name: 'Projector', width: 1280, height: 720 },
    ]);
    window.localStorage.setItem('quarn-output-monitor', '1');
    window.localStorage.setItem('quarn-confidence-fullscreen', '0');
    await renderPage();

    const output = screen.getByLabelText<HTMLSelectElement>('Audience output');
    await waitFor(() =>
      expect(optionTexts(output)).toEqual(['Laptop (1920×1200)', 'Projector (1280×720)']),
    );
    expect(output.value).toBe('1');
    // The confidence monitor's default, the second screen.
    expect(screen.getByLabelText<HTMLSelectElement>('Confidence monitor').value).toBe('1');

    const fullscreen = (id: string) => document.getElementById(`${id}-fullscreen`)!;
    expect(fullscreen('output-monitor').getAttribute('aria-checked')).toBe('true');
    expect(fullscreen('confidence-monitor').getAttribute('aria-checked')).toBe('false');

    fireEvent.change(output, { target: { value: '0' } });
    expect(window.localStorage.getItem('quarn-output-monitor')).toBe('0');
    expect(output.value).toBe('0');

    act(() => fullscreen('output-monitor').click());
    expect(window.localStorage.getItem('quarn-output-fullscreen')).toBe('0');
    act(() => fullscreen('confidence-monitor').click());
    expect(window.localStorage.getItem('quarn-confidence-fullscreen')).toBe('1');
  });

  it('shows a stored monitor that is gone as the last one still there', async () => {
    monitors([{ name: 'Only', width: 800, height: 600 }]);
    window.localStorage.setItem('quarn-output-monitor', '3');
    await renderPage();
    const output = screen.getByLabelText<HTMLSelectElement>('Audience output');
    await waitFor(() => expect(optionTexts(output)).toEqual(['Only (800×600)']));
    expect(output.value).toBe('0');
    // Showing is not choosing: the stored index waits for the monitor to return.
    expect(window.localStorage.getItem('quarn-output-monitor')).toBe('3');
  });
});

describe('audio output section', () => {
  it('lists the devices, names an unlabelled one, and forgets the choice on the default', async () => {
    audioDevices([
      { deviceId: 'usb', label: 'USB Interface' },
      { deviceId: 'hdmi', label: '' },
    ]);
    window.localStorage.setItem('quarn-audio-output-device', 'usb');
    await renderPage();
    const select = screen.getByLabelText<HTMLSelectElement>('Output device');
    await waitFor(() =>
      expect(optionTexts(select)).toEqual(['System default', 'USB Interface', 'Speaker']),
    );
    expect(select.value).toBe('usb');

    const changed = vi.fn();
    window.addEventListener('quarn-audio-output-changed', changed);
    fireEvent.change(select, { target: { value: 'hdmi' } });
    expect(window.localStorage.getItem('quarn-audio-output-device')).toBe('hdmi');
    fireEvent.change(select, { target: { value: '' } });
    expect(window.localStorage.getItem('quarn-audio-output-device')).toBeNull();
    expect(select.value).toBe('');
    expect(changed).toHaveBeenCalledTimes(2);
    window.removeEventListener('quarn-audio-output-changed', changed);
  });
});

describe('keyboard shortcuts section', () => {
  const rows = () =>
    within(section('Keyboard shortcuts'))
      .getAllByRole('listitem')
      .map((row) => row.textContent);
  const registered = () =>
    server.calls('plugin:global-shortcut|register').map((call) => call.args.shortcut);

  it('shows one row per action with its combination', async () => {
    window.localStorage.setItem('quarn-desktop-hotkeys', JSON.stringify({ blackout: 'Ctrl+B' }));
    await renderPage();
    screen.getByText(
      'Shortcuts work while Quarn is in the background. Run-deck actions apply when a service is open.',
    );
    expect(rows()).toEqual([
      'Command palette' + 'Ctrl+K',
      'Blackout (run deck)' + 'Ctrl+B',
      'Next slide (run deck)' + 'ArrowRight',
      'Previous slide (run deck)' + 'ArrowLeft',
    ]);
  });

  it('captures a new combination, stores it and registers the shortcuts again', async () => {
    await renderPage();
    act(() => button('Ctrl+K').click());
    expect(button('Press keys…').textContent).toBe('Press keys…');
    // A modifier alone keeps the capture going.
    fireEvent.keyDown(window, { key: 'Control', ctrlKey: true });
    expect(screen.queryByText('Press keys…')).not.toBeNull();
    fireEvent.keyDown(window, { key: 'j', ctrlKey: true });

    expect(rows()[0]).toBe('Command palette' + 'Ctrl+J');
    expect(JSON.parse(window.localStorage.getItem('quarn-desktop-hotkeys')!)).toMatchObject({
      command_palette: 'Ctrl+J',
    });
    await waitFor(() => expect(registered()).toEqual(['Control+J']));
  });

  it('replaces a running capture, keeps the binding on Escape, and stops on unmount', async () => {
    await renderPage();
    act(() => button('Ctrl+K').click());
    act(() => button('B').click());
    // Only the newest capture shows and listens.
    expect(screen.getAllByText('Press keys…')).toHaveLength(1);
    expect(rows()[0]).toBe('Command palette' + 'Ctrl+K');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(rows()[1]).toBe('Blackout (run deck)' + 'B');
    expect(window.localStorage.getItem('quarn-desktop-hotkeys')).toBeNull();

    act(() => button('ArrowRight').click());
    cleanup();
    const after = new KeyboardEvent('keydown', { key: 'n', cancelable: true });
    window.dispatchEvent(after);
    expect(after.defaultPrevented).toBe(false);
    expect(window.localStorage.getItem('quarn-desktop-hotkeys')).toBeNull();
  });

  it('resets every binding to the defaults and registers them', async () => {
    window.localStorage.setItem(
      'quarn-desktop-hotkeys',
      JSON.stringify({ command_palette: 'Ctrl+P', next_slide: 'N' }),
    );
    await renderPage();
    act(() => button('Reset shortcuts to defaults').click());
    expect(rows()).toEqual([
      'Command palette' + 'Ctrl+K',
      'Blackout (run deck)' + 'B',
      'Next slide (run deck)' + 'ArrowRight',
      'Previous slide (run deck)' + 'ArrowLeft',
    ]);
    expect(JSON.parse(window.localStorage.getItem('quarn-desktop-hotkeys')!)).toEqual({
      command_palette: 'Ctrl+K',
      blackout: 'B',
      next_slide: 'ArrowRight',
      prev_slide: 'ArrowLeft',
    });
    await waitFor(() => expect(registered()).toEqual(['Control+K']));
  });
});

describe('phone clicker section', () => {
  it('shows a running server with its code and link, and stops it', async () => {
    server.answer('clicker_server_status', () => ok(RUNNING));
    server.answer('stop_clicker_server', () => ok(STOPPED));
    await renderPage();
    const clicker = within(section('Phone clicker on Wi-Fi'));
    await clicker.findByText('ABCD2345');
    clicker.getByText('Pairing code:', { exact: false });
    clicker.getByText('http://192.168.1.20:17890/c/tok');
    expect(button('Start clicker server').disabled).toBe(true);
    expect(button('Stop').disabled).toBe(false);

    act(() => button('Stop').click());
    await clicker.findByText('Clicker server is off.');
    expect(server.calls('stop_clicker_server').map((call) => call.args)).toEqual([
      { deckOnly: false },
    ]);
    expect(button('Start clicker server').disabled).toBe(false);
    expect(button('Stop').disabled).toBe(true);
  });

  it('shows a spinner on the start button while the server starts', async () => {
    // Left unanswered: the page stays in its starting state.
    server.answer('start_clicker_server', () => null);
    await renderPage();
    act(() => button('Start clicker server').click());
    await waitFor(() => expect(server.calls('start_clicker_server')).toHaveLength(1));
    const start = button('Start clicker server');
    expect(start.getAttribute('aria-busy')).toBe('true');
    expect(start.querySelector('[data-pending-spinner]')).not.toBeNull();
    expect(button('Stop').disabled).toBe(true);
  });

  it('starts the server as its own and shows a refusal in the host words', async () => {
    server.answer('start_clicker_server', () => ({
      ok: false,
      error: 'Could not start clicker server: Address in use',
    }));
    await renderPage();
    const clicker = within(section('Phone clicker on Wi-Fi'));
    clicker.getByText('Clicker server is off.');
    expect(button('Stop').disabled).toBe(true);

    act(() => button('Start clicker server').click());
    expect((await clicker.findByRole('alert')).textContent).toBe(
      'Could not start clicker server: Address in use',
    );
    expect(server.calls('start_clicker_server')[0]!.args).toEqual({ deckOwned: false });
    expect(button('Start clicker server').disabled).toBe(false);

    server.answer('start_clicker_server', () => ok(RUNNING));
    act(() => button('Start clicker server').click());
    await clicker.findByText('ABCD2345');
    expect(clicker.queryByRole('alert')).toBeNull();
    expect(button('Start clicker server').disabled).toBe(true);
  });
});
