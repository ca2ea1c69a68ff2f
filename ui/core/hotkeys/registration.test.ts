// @vitest-environment jsdom
// Registration runs against a loopback server speaking the host's bridge
// protocol. Each test imports the modules afresh: one import is one page.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../shell/testing/bridge-server';

type HotkeysModule = typeof import('.');

const REGISTER = 'plugin:global-shortcut|register';
const UNREGISTER_ALL = 'plugin:global-shortcut|unregister_all';
let server: BridgeServer;

async function freshPage(): Promise<HotkeysModule> {
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  vi.resetModules();
  return import('.');
}

// The shortcut calls in the order the server received them.
function shortcutCalls(): string[] {
  return server.invokes
    .filter((call) => call.cmd.startsWith('plugin:global-shortcut|'))
    .map((call) =>
      call.cmd === REGISTER ? `register ${String(call.args.shortcut)}` : 'unregister_all',
    );
}

function heardActions(): string[] {
  const actions: string[] = [];
  window.addEventListener('quarn-desktop-global-hotkey', (event) => {
    actions.push((event as CustomEvent<{ action: string }>).detail.action);
  });
  return actions;
}

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
  server.answer(UNREGISTER_ALL, () => ({ ok: true, value: null }));
  server.answer(REGISTER, () => ({ ok: true, value: null }));
});

afterEach(async () => {
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  localStorage.clear();
  await server.stop();
  vi.unstubAllGlobals();
});

describe('registerGlobalShortcuts', () => {
  it('listens, clears the host, then registers only the default Control+K', async () => {
    const hotkeys = await freshPage();
    await hotkeys.registerGlobalShortcuts();
    expect(server.calls('plugin:event|listen')[0]?.args).toEqual({
      event: 'quarn://global-shortcut',
    });
    expect(shortcutCalls()).toEqual(['unregister_all', 'register Control+K']);
  });

  it('runs two calls started together one after the other', async () => {
    localStorage.setItem(
      'quarn-desktop-hotkeys',
      JSON.stringify({ blackout: 'Ctrl+B', next_slide: 'Shift+ArrowRight' }),
    );
    const hotkeys = await freshPage();
    await Promise.all([hotkeys.registerGlobalShortcuts(), hotkeys.registerGlobalShortcuts()]);
    const run = [
      'unregister_all',
      'register Control+K',
      'register Control+B',
      'register Shift+Right',
    ];
    expect(shortcutCalls()).toEqual([...run, ...run]);
    expect(server.calls('plugin:event|listen')).toHaveLength(1);
  });

  it('rejects at a refusal, skips the rest, and the next run starts clean', async () => {
    localStorage.setItem(
      'quarn-desktop-hotkeys',
      JSON.stringify({ blackout: 'Ctrl+B', next_slide: 'Shift+ArrowRight' }),
    );
    const refused = '"Control+B" is already taken by another program.';
    server.answer(REGISTER, (args) =>
      args.shortcut === 'Control+B' ? { ok: false, error: refused } : { ok: true, value: null },
    );
    const hotkeys = await freshPage();
    await expect(hotkeys.registerGlobalShortcuts()).rejects.toBe(refused);
    expect(shortcutCalls()).toEqual(['unregister_all', 'register Control+K', 'register Control+B']);

    server.answer(REGISTER, () => ({ ok: true, value: null }));
    await hotkeys.registerGlobalShortcuts();
    expect(shortcutCalls().slice(3)).toEqual([
      'unregister_all',
      'register Control+K',
      'register Control+B',
      'register Shift+Right',
    ]);
  });

  it('turns a host press into the page event, and nothing else', async () => {
    localStorage.setItem('quarn-desktop-hotkeys', JSON.stringify({ blackout: 'Ctrl+K' }));
    const hotkeys = await freshPage();
    const actions = heardActions();
    await hotkeys.registerGlobalShortcuts();

    server.sendEvent('quarn://global-shortcut', { shortcut: 'Control+K', state: 'Released' }, '');
    server.sendEvent(
      'quarn://global-shortcut',
      { shortcut: 'Control+K', state: 'Pressed' },
      'confidence',
    );
    server.sendEvent('quarn://global-shortcut', { shortcut: 'Control+J', state: 'Pressed' }, '');
    server.sendEvent('quarn://global-shortcut', 'Control+K', '');
    server.sendEvent('quarn://global-shortcut', { shortcut: 'Control+K', state: 'Pressed' }, '');
    await vi.waitFor(() => expect(actions).toEqual(['blackout']));
  });

  it('does nothing outside the desktop shell', async () => {
    const hotkeys = await freshPage();
    delete window.__QUARN_DESKTOP__;
    delete window.__QUARN_SHELL__;
    await hotkeys.registerGlobalShortcuts();
    expect(server.invokes).toEqual([]);
  });
});

describe('dispatchGlobalHotkey', () => {
  it('dispatches the action on the window', async () => {
    const hotkeys = await freshPage();
    const actions = heardActions();
    hotkeys.dispatchGlobalHotkey('next_slide');
    expect(actions).toEqual(['next_slide']);
  });
});
