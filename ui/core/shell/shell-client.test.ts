// @vitest-environment jsdom
// The shell client against a loopback server speaking the bridge protocol.
// Each test imports the module afresh: one import is one page.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from './testing/bridge-server';

type ShellModule = typeof import('.');
type DbModule = typeof import('../db');

let server: BridgeServer;

async function freshPage(secret?: string): Promise<{ shell: ShellModule; db: DbModule }> {
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: secret ?? server.secret, bridge: server.url };
  vi.resetModules();
  return { shell: await import('.'), db: await import('../db') };
}

beforeEach(async () => {
  // jsdom's own socket does not work under Vitest; ws is a complete client.
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
});

afterEach(async () => {
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

describe('calls', () => {
  it('says hello with the secret first, then matches answers to increasing ids', async () => {
    const { shell } = await freshPage();
    server.answer('db_uri', () => ({ ok: true, value: 'sqlite:/data/Quarn/quarn.db' }));
    server.answer('plugin:app|version', () => ({ ok: true, value: '1.0.5' }));

    const [uri, version] = await Promise.all([
      shell.invoke<string>('db_uri'),
      shell.getAppVersion(),
    ]);

    expect(server.hellos).toEqual([{ type: 'hello', secret: server.secret }]);
    expect(uri).toBe('sqlite:/data/Quarn/quarn.db');
    expect(version).toBe('1.0.5');
    const [first, second] = server.invokes;
    expect(first?.args).toEqual({});
    expect(second!.id).toBeGreaterThan(first!.id);
    await shell.invoke('db_uri');
    expect(server.invokes[2]!.id).toBeGreaterThan(second!.id);
    expect(server.connectionCount).toBe(1);
  });

  it.each([
    ['a refusal text', 'Unknown window label: output', 'Unknown window label: output'],
    ['an empty text', '', ''],
    ['no text at all', undefined, ''],
  ])(
    'rejects with the host text exactly as sent, as a string: %s',
    async (_case, sent, expected) => {
      const { shell } = await freshPage();
      server.answer('plugin:window|show', () => ({ ok: false, error: sent as string }));

      await expect(shell.invoke('plugin:window|show', { label: 'output' })).rejects.toBe(expected);
    },
  );

  it('sends bytes in the binary frame: big-endian header length, header, raw bytes', async () => {
    const { shell } = await freshPage();
    server.answer('import_quarn_backup_bytes', (args) => ({ ok: true, value: args }));
    const data = new Uint8Array([0, 1, 2, 127, 128, 254, 255]);

    const echoed = await shell.invoke(
      'import_quarn_backup_bytes',
      { fileName: 'b.quarn' },
      {
        bytes: { key: 'bytes', data },
      },
    );

    const [call] = server.calls('import_quarn_backup_bytes');
    expect(call?.binaryKey).toBe('bytes');
    expect(call?.args).toEqual({ fileName: 'b.quarn' });
    expect(call?.bytes).toEqual(data);
    const header = JSON.stringify({
      type: 'invoke',
      id: call?.id,
      cmd: 'import_quarn_backup_bytes',
      args: { fileName: 'b.quarn' },
      binaryKey: 'bytes',
    });
    expect(call?.headerLength).toBe(new TextEncoder().encode(header).length);
    expect(echoed).toEqual({ fileName: 'b.quarn' });
  });

  it('fails calls in flight when the connection drops and opens a new one on the next call', async () => {
    const { shell } = await freshPage();
    server.answer('search_lyrics', () => null);
    server.answer('db_uri', () => ({ ok: true, value: 'sqlite:x' }));

    const hanging = shell.invoke('search_lyrics', { query: 'grace' });
    await vi.waitFor(() => expect(server.calls('search_lyrics')).toHaveLength(1));
    server.dropConnection();

    await expect(hanging).rejects.toBe(shell.CONNECTION_LOST);
    await expect(shell.invoke('db_uri')).resolves.toBe('sqlite:x');
    expect(server.hellos).toHaveLength(2);
  });

  it('reports a refused secret and outside the shell reports that instead', async () => {
    const { shell } = await freshPage('00'.repeat(32));
    await expect(shell.invoke('db_uri')).rejects.toBe(shell.CONNECTION_REFUSED);
    expect(server.invokes).toEqual([]);

    delete window.__QUARN_SHELL__;
    vi.resetModules();
    const outside: ShellModule = await import('.');
    await expect(outside.invoke('db_uri')).rejects.toBe(outside.NOT_IN_DESKTOP_SHELL);
  });
});

describe('events', () => {
  it('registers each listener, hands every frame of its name to it and unregisters', async () => {
    const { shell } = await freshPage();
    const first = vi.fn();
    const second = vi.fn();

    const unlistenFirst = await shell.listen('quarn-present', first);
    const unlistenSecond = await shell.listen('quarn-present', second);
    const listens = server.calls('plugin:event|listen');
    expect(listens.map((call) => call.args)).toEqual([
      { event: 'quarn-present' },
      { event: 'quarn-present' },
    ]);

    server.sendEvent('other-event', 1);
    server.sendEvent('quarn-present', { slide: 3 }, 'output');
    await vi.waitFor(() => expect(second).toHaveBeenCalledTimes(1));
    expect(first).toHaveBeenCalledExactlyOnceWith({
      event: 'quarn-present',
      payload: { slide: 3 },
      source: 'output',
    });

    await unlistenFirst();
    expect(server.calls('plugin:event|unlisten').map((call) => call.args)).toEqual([
      { event: 'quarn-present', eventId: 100 },
    ]);
    server.sendEvent('quarn-present', { slide: 4 });
    await vi.waitFor(() => expect(second).toHaveBeenCalledTimes(2));
    expect(first).toHaveBeenCalledTimes(1);

    await unlistenSecond();
    await unlistenSecond();
    expect(server.calls('plugin:event|unlisten')).toHaveLength(2);
  });

  it('once fires a single time and unregisters itself', async () => {
    const { shell } = await freshPage();
    const handler = vi.fn();
    await shell.once('tick', handler);

    server.sendEvent('tick', 1);
    server.sendEvent('tick', 2);
    await vi.waitFor(() => expect(server.calls('plugin:event|unlisten')).toHaveLength(1));
    expect(handler).toHaveBeenCalledExactlyOnceWith({
      event: 'tick',
      payload: 1,
      source: 'output',
    });
  });

  it('a listen the host refuses rejects and leaves no handler behind', async () => {
    const { shell } = await freshPage();
    server.answer('plugin:event|listen', () => ({ ok: false, error: 'invalid event name' }));
    server.answer('db_uri', () => ({ ok: true, value: 'sqlite:x' }));
    const handler = vi.fn();

    await expect(shell.listen('bad name', handler)).rejects.toBe('invalid event name');
    server.sendEvent('bad name', null);
    // Frames arrive in order: once this answer is in, the event was handled.
    await shell.invoke('db_uri');
    expect(handler).not.toHaveBeenCalled();
  });

  it('emits to everyone or to one window', async () => {
    const { shell } = await freshPage();
    server.answer('plugin:event|emit', () => ({ ok: true, value: null }));
    server.answer('plugin:event|emit_to', () => ({ ok: true, value: null }));

    await shell.emit('quarn-present', { hello: true });
    await shell.emitTo('output', 'quarn-present');

    expect(server.calls('plugin:event|emit')[0]?.args).toEqual({
      event: 'quarn-present',
      payload: { hello: true },
    });
    expect(server.calls('plugin:event|emit_to')[0]?.args).toEqual({
      target: 'output',
      event: 'quarn-present',
      payload: null,
    });
  });

  it('keeps its listeners across a lost connection', async () => {
    const { shell } = await freshPage();
    const handler = vi.fn();
    const unlisten = await shell.listen('lan-clicker-step', handler);

    server.dropConnection();
    await vi.waitFor(() => expect(server.calls('plugin:event|listen')).toHaveLength(2), {
      timeout: 3000,
    });
    const again = server.calls('plugin:event|listen')[1];
    expect(again?.connection).toBe(2);
    expect(again?.args).toEqual({ event: 'lan-clicker-step' });

    server.sendEvent('lan-clicker-step', 1, '');
    await vi.waitFor(() => expect(handler).toHaveBeenCalledTimes(1));
    await unlisten();
    expect(server.calls('plugin:event|unlisten')[0]?.args).toEqual({
      event: 'lan-clicker-step',
      eventId: 101,
    });
  });
});

describe('windows', () => {
  it('creates a window and drives it by its label', async () => {
    const { shell } = await freshPage();
    for (const op of ['create_webview_window', 'show', 'set_focus', 'set_position', 'set_size']) {
      const cmd = op === 'create_webview_window' ? `plugin:webview|${op}` : `plugin:window|${op}`;
      server.answer(cmd, () => ({ ok: true, value: null }));
    }
    server.answer('plugin:window|is_visible', () => ({ ok: true, value: true }));
    server.answer('plugin:window|set_fullscreen', () => ({
      ok: false,
      error: shell.SET_FULLSCREEN_NOT_ALLOWED,
    }));

    const output = await shell.createWindow('output', {
      url: 'http://localhost:17891/output-desktop.html',
      title: 'Audience output',
      x: 1920,
      y: 0,
      width: 1920,
      height: 1080,
      decorations: false,
      fullscreen: true,
    });
    await output.show();
    await output.setFocus();
    await output.setPosition(10, 20);
    await output.setSize(640, 360);
    expect(await output.isVisible()).toBe(true);
    await expect(output.setFullscreen(true)).rejects.toBe(shell.SET_FULLSCREEN_NOT_ALLOWED);

    expect(server.invokes.map((call) => [call.cmd, call.args])).toEqual([
      [
        'plugin:webview|create_webview_window',
        {
          label: 'output',
          url: 'http://localhost:17891/output-desktop.html',
          title: 'Audience output',
          x: 1920,
          y: 0,
          width: 1920,
          height: 1080,
          decorations: false,
          fullscreen: true,
        },
      ],
      ['plugin:window|show', { label: 'output' }],
      ['plugin:window|set_focus', { label: 'output' }],
      ['plugin:window|set_position', { label: 'output', x: 10, y: 20 }],
      ['plugin:window|set_size', { label: 'output', width: 640, height: 360 }],
      ['plugin:window|is_visible', { label: 'output' }],
      ['plugin:window|set_fullscreen', { label: 'output', value: true }],
    ]);
  });

  it('finds open windows by label and hears only its own window close', async () => {
    const { shell } = await freshPage();
    server.answer('plugin:window|get_all_windows', () => ({ ok: true, value: ['main', 'output'] }));

    expect(await shell.getWindowByLabel('confidence')).toBeNull();
    const output = await shell.getWindowByLabel('output');
    expect(output?.label).toBe('output');

    const closed = vi.fn();
    const unlisten = await output!.onDestroyed(closed);
    expect(server.calls('plugin:event|listen')[0]?.args).toEqual({
      event: shell.WINDOW_DESTROYED_EVENT,
    });
    server.sendEvent(shell.WINDOW_DESTROYED_EVENT, { label: 'confidence' }, '');
    server.sendEvent(shell.WINDOW_DESTROYED_EVENT, { label: 'output' }, '');
    await vi.waitFor(() => expect(closed).toHaveBeenCalledTimes(1));
    await unlisten();
    expect(shell.currentWindowLabel()).toBe('main');
  });

  it('reads the monitor list in nested or flat form, filling gaps in a damaged entry', async () => {
    const { shell } = await freshPage();
    server.answer('plugin:window|available_monitors', () => ({
      ok: true,
      value: [
        {
          name: 'HDMI-1',
          position: { x: 1920, y: 0 },
          size: { width: 1280, height: 720 },
          scaleFactor: 1.5,
        },
        { position: { x: 'left' } },
        { name: 'DP-2', x: -1280, y: 0, width: 1280, height: 1024, scale_factor: 2 },
      ],
    }));

    expect(await shell.availableMonitors()).toEqual([
      {
        name: 'HDMI-1',
        position: { x: 1920, y: 0 },
        size: { width: 1280, height: 720 },
        scaleFactor: 1.5,
      },
      { name: null, position: { x: 0, y: 0 }, size: { width: 0, height: 0 }, scaleFactor: 1 },
      {
        name: 'DP-2',
        position: { x: -1280, y: 0 },
        size: { width: 1280, height: 1024 },
        scaleFactor: 2,
      },
    ]);
  });
});

describe('isDesktopShell', () => {
  function throwingFlag(): void {
    Object.defineProperty(window, '__QUARN_DESKTOP__', {
      configurable: true,
      get() {
        throw new Error('blocked');
      },
    });
  }

  it.each([
    ['the flag is true', () => (window.__QUARN_DESKTOP__ = true), true],
    ['the flag is false', () => (window.__QUARN_DESKTOP__ = false), false],
    ['nothing is set', () => {}, false],
    [
      'the flag throws and the bridge object is there',
      () => {
        throwingFlag();
        window.__QUARN_SHELL__ = { label: 'main', secret: 's', bridge: 'ws://x/ipc' };
      },
      true,
    ],
    ['the flag throws and there is no bridge object', throwingFlag, false],
  ])('when %s', async (_case, arrange, expected) => {
    delete window.__QUARN_DESKTOP__;
    delete window.__QUARN_SHELL__;
    arrange();
    const { isDesktopShell } = await import('.');
    expect(isDesktopShell()).toBe(expected);
    delete window.__QUARN_DESKTOP__;
  });
});

describe('getDesktopDatabase', () => {
  const url = 'sqlite:/tmp/Quarn/quarn.db';

  it('opens once per page and binds select and execute to the URL', async () => {
    const { db } = await freshPage();
    server.answer('db_uri', () => ({ ok: true, value: url }));
    server.answer('plugin:sql|load', (args) => ({ ok: true, value: args.db }));
    server.answer('plugin:sql|select', () => ({ ok: true, value: [{ value: '14' }] }));
    server.answer('plugin:sql|execute', () => ({ ok: true, value: [1, 42] }));

    const [a, b] = await Promise.all([db.getDesktopDatabase(), db.getDesktopDatabase()]);
    expect(a).toBe(b);
    expect(await db.getDesktopDatabase()).toBe(a);
    expect(server.calls('db_uri')).toHaveLength(1);
    expect(server.calls('plugin:sql|load').map((call) => call.args)).toEqual([{ db: url }]);

    expect(await db.getMeta('schema_version')).toBe('14');
    expect(await a.execute('DELETE FROM songs WHERE id = $1', ['x'])).toEqual({
      rowsAffected: 1,
      lastInsertId: 42,
    });
    expect(server.calls('plugin:sql|select')[0]?.args).toEqual({
      db: url,
      query: 'SELECT value FROM meta WHERE key = $1 LIMIT 1',
      values: ['schema_version'],
    });
    expect(server.calls('plugin:sql|execute')[0]?.args).toEqual({
      db: url,
      query: 'DELETE FROM songs WHERE id = $1',
      values: ['x'],
    });
  });

  it.each([
    ['the data folder cannot be made', { uri: 'Permission denied (os error 13)', load: null }],
    ['a migration fails', { uri: null, load: 'migration 7 failed: no such table: bible' }],
  ])('stays failed for the page when %s, without asking the host again', async (_case, fail) => {
    const { db } = await freshPage();
    server.answer('db_uri', () =>
      fail.uri === null ? { ok: true, value: url } : { ok: false, error: fail.uri },
    );
    server.answer('plugin:sql|load', () =>
      fail.load === null ? { ok: true, value: url } : { ok: false, error: fail.load },
    );
    const expected = fail.uri ?? fail.load;

    await expect(db.getDesktopDatabase()).rejects.toBe(expected);
    await expect(db.getDesktopDatabase()).rejects.toBe(expected);
    expect(server.calls('db_uri')).toHaveLength(1);
    expect(server.calls('plugin:sql|load')).toHaveLength(fail.uri === null ? 1 : 0);
  });

  it('hands an early read to the first identical select only, and a write drops those not taken', async () => {
    const { db } = await freshPage();
    let stored = 'first';
    server.answer('db_uri', () => ({ ok: true, value: url }));
    server.answer('plugin:sql|load', () => ({ ok: true, value: url }));
    server.answer('plugin:sql|select', (args) => ({
      ok: true,
      value: [{ query: args.query, values: args.values, stored }],
    }));
    server.answer('plugin:sql|execute', () => {
      stored = 'second';
      return { ok: true, value: [1, 0] };
    });
    const list = 'SELECT id FROM programs';
    const one = 'SELECT id FROM programs WHERE id = $1';

    db.readEarly(list);
    db.readEarly(one, ['a']);
    db.readEarly(list);
    expect(db.isDesktopDatabaseOpen()).toBe(false);
    const handle = await db.getDesktopDatabase();
    expect(db.isDesktopDatabaseOpen()).toBe(true);
    await vi.waitFor(() => expect(server.calls('plugin:sql|select')).toHaveLength(2));

    // The early answer, not a new statement; the same select again asks again.
    expect(await handle.select(list)).toEqual([{ query: list, values: [], stored: 'first' }]);
    expect(server.calls('plugin:sql|select')).toHaveLength(2);
    await handle.select(list);
    expect(server.calls('plugin:sql|select')).toHaveLength(3);
    // Other values are another statement.
    await handle.select(one, ['b']);
    expect(server.calls('plugin:sql|select')).toHaveLength(4);

    // After a write the early answer for ['a'] is stale: the select reads again.
    await handle.execute('UPDATE programs SET title = $1', ['x']);
    expect(await handle.select(one, ['a'])).toEqual([
      { query: one, values: ['a'], stored: 'second' },
    ]);
    expect(server.calls('plugin:sql|select')).toHaveLength(5);
  });

  it('refuses outside the desktop shell', async () => {
    vi.resetModules();
    const db: DbModule = await import('../db');
    await expect(db.getDesktopDatabase()).rejects.toThrow(db.OUTSIDE_DESKTOP_MESSAGE);
    expect(server.connectionCount).toBe(0);
  });
});
