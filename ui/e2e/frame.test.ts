// The operator window's frame in the real host: boot, routing and the clean
// exit record, on real data folders.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { inPage, until } from './shell';

const SCREEN = (name: string) => `document.querySelector('[data-screen="${name}"]') !== null`;

// Closing the operator window ends the program; wait until the host and its
// browser are gone so nothing still writes into their folders.
async function programEnded(host: RunningHost, timeoutMs = 20_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  const answers = (url: string) =>
    fetch(url).then(
      () => true,
      () => false,
    );
  while (
    (await answers(`${host.bridgeOrigin}/index.html`)) ||
    (await answers(`http://127.0.0.1:${host.devtoolsPort}/json/version`))
  ) {
    if (Date.now() > deadline) throw new Error(`the program did not end.\n${host.output()}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

async function cleanExitValue(host: RunningHost): Promise<string | null> {
  return inPage<string | null>(
    host.mainPage,
    `const uri = await shell.invoke('db_uri');
     await shell.sqlLoad(uri);
     const rows = await shell.sqlSelect(uri, 'SELECT value FROM meta WHERE key = $1', ['desktop_clean_exit']);
     return rows.length ? rows[0].value : null;`,
  );
}

describe('the operator window frame', () => {
  const appData = mkdtempSync(join(tmpdir(), 'quarn-e2e-frame-'));
  let host: RunningHost | undefined;

  afterEach(async () => {
    await host?.stop();
    host = undefined;
  });
  afterAll(() => rmSync(appData, { recursive: true, force: true }));

  it('boots to the programs list, navigates by the sidebar, and records a clean exit on close', async () => {
    host = await startHost({ appDataDir: appData });
    const page = host.mainPage;
    await until(page, SCREEN('ProgramsPage'), 30_000);
    expect(new URL(page.url()).hash).toBe('#/app');
    expect(await page.getByText('Loading Quarn…').count()).toBe(0);
    expect(await page.evaluate('document.documentElement.className')).toContain('app-green');
    // The dark green tokens apply, and the body face is the embedded one.
    const tokens = await page.evaluate(`(() => {
      const style = getComputedStyle(document.documentElement);
      return ['--background', '--card', '--ring'].map((name) => style.getPropertyValue(name).trim());
    })()`);
    expect(tokens).toEqual(['#0a0a0a', '#121212', '#1ed760']);
    const loaded = await page.evaluate(
      `document.fonts.load('16px "Outfit Variable"').then((faces) => faces.map((face) => face.status))`,
    );
    expect(loaded).toContain('loaded');

    const library = page.getByRole('navigation', { name: 'Library', exact: true });
    await library.getByRole('link', { name: 'Songs' }).click();
    await until(page, SCREEN('SongsPage'));
    expect(new URL(page.url()).hash).toBe('#/app/songs');
    expect(await library.getByRole('link', { name: 'Songs' }).getAttribute('aria-current')).toBe(
      'page',
    );
    await page.getByRole('link', { name: 'Quarn programs' }).click();
    await until(page, SCREEN('ProgramsPage'));

    // Never written before the window closes.
    expect(await cleanExitValue(host)).toBeNull();
    await page.close({ runBeforeUnload: true });
    await programEnded(host);
    await host.stop();

    host = await startHost({ appDataDir: appData });
    await until(host.mainPage, SCREEN('ProgramsPage'), 30_000);
    expect(await cleanExitValue(host)).toBe('1');
  });

  it("shows the failure screen with the host's text when the data folder cannot be made", async () => {
    const blocked = mkdtempSync(join(tmpdir(), 'quarn-e2e-frame-blocked-'));
    try {
      // A plain file where the data folder should be.
      writeFileSync(join(blocked, 'Quarn'), '');
      host = await startHost({ appDataDir: blocked });
      const page = host.mainPage;
      await until(page, `document.querySelector('h1')?.textContent === "Quarn couldn't start"`);
      const message = (await page.locator('h1 + p').textContent()) ?? '';
      expect(message).toContain('(os error 20)');
      expect(await page.getByText('Loading Quarn…').count()).toBe(0);
    } finally {
      await host?.stop();
      host = undefined;
      rmSync(blocked, { recursive: true, force: true });
    }
  });
});
