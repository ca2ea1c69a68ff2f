// OS-global shortcuts through the real host under X: the main page registers
// its bindings, an X key press made outside Chromium (xdotool) reaches the
// page as quarn-desktop-global-hotkey.
import { execFileSync, spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { build, type Rolldown } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { eventually, inPage, until } from './shell';

const uiRoot = resolve(import.meta.dirname, '..');
const shellDir = resolve(uiRoot, 'core/shell');

// The hotkeys module as a classic script whose shell client is the page's own
// instance, so it runs on the page's bridge connection like the app's code.
async function hotkeysScript(): Promise<string> {
  const built = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      lib: {
        entry: resolve(uiRoot, 'core/hotkeys/index.ts'),
        formats: ['iife'],
        name: 'quarnHotkeys',
      },
      rollupOptions: {
        external: (id, importer) =>
          importer !== undefined && resolve(importer, '..', id) === shellDir,
        output: { globals: () => 'quarnShellForTest' },
      },
    },
  });
  const outputs = (Array.isArray(built) ? built : [built]) as Rolldown.RolldownOutput[];
  const chunk = outputs[0]?.output[0];
  if (!chunk || chunk.type !== 'chunk') throw new Error('the hotkeys module did not build');
  return chunk.code;
}

function pressKeys(...keys: string[]): void {
  execFileSync('xdotool', ['key', ...keys], { env: process.env, stdio: 'pipe' });
}

describe('global shortcuts in the operator window', () => {
  let host: RunningHost;
  beforeAll(async () => {
    const script = await hotkeysScript();
    host = await startHost();
    await until(host.mainPage, 'window.__QUARN_SHELL__ !== undefined');
    // The page registers its own shortcuts once its database is ready; let that
    // run finish so it cannot interleave with this file's registrations. Its
    // last step registers the one default with a modifier, Ctrl+K.
    await until(host.mainPage, "document.querySelector('[data-screen]') !== null", 30_000);
    await eventually(
      () =>
        inPage<boolean>(
          host.mainPage,
          `return shell.invoke('plugin:global-shortcut|is_registered', { shortcut: 'Control+K' });`,
        ),
      Boolean,
      "the page's own Ctrl+K registration",
      30_000,
    );
    await host.mainPage.evaluate(
      `(async () => { window.quarnShellForTest = await import('/assets/quarn-shell.js'); })()`,
    );
    await host.mainPage.evaluate(`${script}; window.quarnHotkeys = quarnHotkeys;`);
    await host.mainPage.evaluate(`window.__heard = [];
      window.addEventListener('quarn-desktop-global-hotkey', (e) => window.__heard.push(e.detail.action));`);
  });
  afterAll(async () => {
    await host?.stop();
  });

  const isRegistered = (shortcut: string) =>
    inPage<boolean>(
      host.mainPage,
      `return shell.invoke('plugin:global-shortcut|is_registered', { shortcut: arg });`,
      shortcut,
    );
  const heard = () => host.mainPage.evaluate<string[]>('window.__heard.slice()');

  it('registers the default Ctrl+K and turns an X press into the page event', async () => {
    await host.mainPage.evaluate('window.quarnHotkeys.registerGlobalShortcuts()');
    expect(await isRegistered('Control+K')).toBe(true);
    expect(await isRegistered('Shift+Right')).toBe(false);

    pressKeys('ctrl+k');
    await until(host.mainPage, `window.__heard.includes('command_palette')`);
  });

  it('moves the binding when the operator rebinds it', async () => {
    await host.mainPage.evaluate(`(async () => {
      window.__heard.length = 0;
      const hk = window.quarnHotkeys;
      hk.saveHotkeys({ ...hk.loadHotkeys(), command_palette: 'Ctrl+J', next_slide: 'Shift+ArrowRight' });
      await hk.registerGlobalShortcuts();
    })()`);
    expect(await isRegistered('Control+J')).toBe(true);
    expect(await isRegistered('Shift+Right')).toBe(true);
    expect(await isRegistered('Control+K')).toBe(false);

    pressKeys('ctrl+k', 'shift+Right', 'ctrl+j');
    await until(host.mainPage, `window.__heard.includes('command_palette')`);
    expect(await heard()).toEqual(['next_slide', 'command_palette']);
  });

  it('hears the shortcut while another program has the keyboard focus', async () => {
    const other = spawn('xmessage', ['-title', 'quarn-focus-thief', 'another program'], {
      stdio: 'ignore',
    });
    try {
      const windowId = await waitForWindow('quarn-focus-thief');
      execFileSync('xdotool', ['windowfocus', '--sync', windowId], { stdio: 'pipe' });
      // The X server, not the browser, decides who has the keyboard.
      expect(execFileSync('xdotool', ['getwindowfocus'], { stdio: 'pipe' }).toString().trim()).toBe(
        windowId,
      );
      await host.mainPage.evaluate('window.__heard.length = 0');
      pressKeys('ctrl+j');
      await until(host.mainPage, `window.__heard.includes('command_palette')`);
    } finally {
      other.kill();
    }
  });
});

async function waitForWindow(name: string): Promise<string> {
  for (let i = 0; i < 50; i++) {
    try {
      const found = execFileSync('xdotool', ['search', '--name', name], { stdio: 'pipe' })
        .toString()
        .trim();
      const first = found.split('\n')[0];
      if (first) return first;
    } catch {
      // not mapped yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no window named ${name} appeared`);
}
