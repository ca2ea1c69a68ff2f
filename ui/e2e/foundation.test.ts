// The real host in test mode, its real Chromium windows, driven by Playwright.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { inPage, refusal, until } from './shell';

describe('the operator window on a fresh data folder', () => {
  let host: RunningHost;
  beforeAll(async () => {
    host = await startHost();
  });
  afterAll(async () => {
    await host?.stop();
  });

  it('opens the database through db_uri and the SQL plug-in, fully migrated', async () => {
    const result = await inPage<{ uri: string; again: string; version: string; journal: string }>(
      host.mainPage,
      `const uri = await shell.invoke('db_uri');
       const again = await shell.invoke('db_uri');
       await shell.sqlLoad(uri);
       const rows = await shell.sqlSelect(uri, 'SELECT value FROM meta WHERE key = $1', ['schema_version']);
       const journal = await shell.sqlSelect(uri, 'PRAGMA journal_mode', []);
       return { uri, again, version: rows[0].value, journal: journal[0].journal_mode };`,
    );
    expect(result.uri).toBe(`sqlite:${join(host.dataDir, 'quarn.db')}`);
    expect(result.again).toBe(result.uri);
    expect(result.version).toBe('22');
    expect(result.journal).toBe('wal');
  });

  it('refuses a database URL other than the registered one', async () => {
    const error = await refusal(host.mainPage, 'plugin:sql|load', {
      db: `sqlite:${join(host.dataDir, 'other.db')}`,
    });
    expect(error).not.toBeNull();
  });

  it('refuses unknown names, upper-case names and missing arguments', async () => {
    expect(await refusal(host.mainPage, 'DB_URI')).not.toBeNull();
    expect(await refusal(host.mainPage, 'no_such_command')).not.toBeNull();
    expect(await refusal(host.mainPage, 'import_quarn_backup')).not.toBeNull();
    expect(await refusal(host.mainPage, 'plugin:sql|select', { query: 'SELECT 1' })).toContain(
      'db',
    );
  });

  it('opens the output window, reaches it on both present paths, and hears it close', async () => {
    await inPage(
      host.mainPage,
      `window.__destroyed = [];
       await shell.listen('quarn://window-destroyed', (e) => window.__destroyed.push(e.payload.label));
       await shell.createWindow('output', { url: 'output-desktop.html', title: 'Quarn output', width: 640, height: 360 });`,
    );
    const output = await host.waitForPage('/output-desktop.html');
    await until(output, 'window.__QUARN_SHELL__ !== undefined');
    await inPage(
      output,
      // The output page's own subscriber says hello on the same channel; only
      // the state message sent from the main window counts here.
      `window.__heard = [];
       const channel = new BroadcastChannel('quarn-present');
       channel.onmessage = (m) => { if (m.data.type === 'state') window.__heard.push('channel:state'); };
       await shell.listen('quarn-present', (e) => { if (e.payload.type === 'state') window.__heard.push('event:state'); });`,
    );
    await inPage(
      host.mainPage,
      `const message = { type: 'state', state: { slide: 3 } };
       new BroadcastChannel('quarn-present').postMessage(message);
       await shell.emit('quarn-present', message);`,
    );
    await until(output, 'window.__heard.length >= 2');
    const heard = await output.evaluate('window.__heard');
    expect(new Set(heard as string[])).toEqual(new Set(['channel:state', 'event:state']));

    // The audience window may call only what its page needs.
    expect(await refusal(output, 'export_quarn_backup')).toContain('not allowed');
    expect(await refusal(output, 'sync_session_load')).toContain('not allowed');
    expect(await refusal(output, 'plugin:sql|execute', { db: 'x', query: 'x' })).toContain(
      'not allowed',
    );
    expect(
      await refusal(output, 'plugin:window|create', { label: 'x', url: 'index.html' }),
    ).toContain('not allowed');
    expect(await refusal(output, 'db_uri')).toBeNull();

    await inPage(host.mainPage, `await (await shell.getWindowByLabel('output')).close();`);
    await until(host.mainPage, 'window.__destroyed.includes("output")');
    const labels = await inPage<string[]>(
      host.mainPage,
      `return (await shell.invoke('plugin:window|get_all_windows')).map((w) => typeof w === 'string' ? w : w.label);`,
    );
    expect(labels).toEqual(['main']);
  });

  it('runs no inline script and reaches no unlisted host', async () => {
    const result = await inPage<{ inline: boolean; fetchFailed: boolean }>(
      host.mainPage,
      `window.__inlineRan = false;
       const s = document.createElement('script');
       s.textContent = 'window.__inlineRan = true';
       document.body.appendChild(s);
       let fetchFailed = false;
       try { await fetch('http://127.0.0.1:9/elsewhere'); } catch { fetchFailed = true; }
       return { inline: window.__inlineRan, fetchFailed };`,
    );
    expect(result.inline).toBe(false);
    expect(result.fetchFailed).toBe(true);
  });

  // The first script sends the programs list's reads, then imports the rest of
  // the program; if a module it imports statically held any of that rest, the
  // reads would wait until the whole first screen had loaded and run.
  it('runs its first script before the rest of the program it imports', async () => {
    const chunks = await inPage<{ statics: string[]; later: string[] }>(
      host.mainPage,
      `const entry = document.querySelector('script[type="module"][src]').src;
       const imports = (code, base, pattern) =>
         [...code.matchAll(pattern)].map((m) => new URL(m[1], base).href);
       const source = async (path) => (await fetch(path)).text();
       const later = imports(await source(entry), entry, /\\bimport\\(\\s*["'\`](\\.\\/[^"'\`]+)["'\`]\\s*\\)/g);
       const statics = [];
       const queue = [entry];
       while (queue.length > 0) {
         const path = queue.shift();
         for (const next of imports(await source(path), path, /\\b(?:import|export)\\s*(?:[\\w$*{},\\s]*from\\s*)?["'\`](\\.\\/[^"'\`]+)["'\`]/g)) {
           if (!statics.includes(next)) {
             statics.push(next);
             queue.push(next);
           }
         }
       }
       return { statics, later };`,
    );
    expect(chunks.later.length).toBeGreaterThan(0);
    expect(chunks.statics.filter((path) => chunks.later.includes(path))).toEqual([]);
  });

  // Left to the style sheet, the interface's two faces are asked for only once the first
  // render styles text in them, and arrive after that long task: the page is laid out
  // with a fallback face, then laid out again, whole.
  it('asks for the interface faces with the page, not when the first render needs them', async () => {
    const faces = await inPage<{ file: string; initiator: string }[]>(
      host.mainPage,
      `await document.fonts.ready;
       return performance.getEntriesByType('resource')
         .filter((entry) => /\\/(outfit|syne)-latin-wght-normal-[^/]+\\.woff2$/.test(entry.name))
         .map((entry) => ({ file: entry.name.split('/').pop().split('-')[0], initiator: entry.initiatorType }))
         .sort((a, b) => a.file.localeCompare(b.file));`,
    );
    expect(faces).toEqual([
      { file: 'outfit', initiator: 'link' },
      { file: 'syne', initiator: 'link' },
    ]);
  });
});

describe('a data folder that cannot be created', () => {
  let host: RunningHost;
  const appData = mkdtempSync(join(tmpdir(), 'quarn-e2e-blocked-'));
  beforeAll(async () => {
    // A file where the data folder should be.
    writeFileSync(join(appData, 'Quarn'), 'in the way');
    host = await startHost({ appDataDir: appData });
  });
  afterAll(async () => {
    await host?.stop();
    rmSync(appData, { recursive: true, force: true });
  });

  it('still opens the window, and db_uri answers the operating system text', async () => {
    expect(await refusal(host.mainPage, 'db_uri')).toBe('Not a directory (os error 20)');
  });
});
