// The app shell at the operator's window sizes, its remembered sidebar, and
// what an unclean end leaves behind.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { inPage, until } from './shell';

const SCREEN = (name: string) => `document.querySelector('[data-screen="${name}"]') !== null`;

describe('the app shell in the real window', () => {
  let host: RunningHost | undefined;
  afterAll(async () => {
    await host?.stop();
  });

  it.each([
    { width: 1200, sidebar: true },
    { width: 900, sidebar: false },
    { width: 700, sidebar: false },
  ])('routes at $width px (sidebar shown: $sidebar)', async ({ width, sidebar }) => {
    host ??= await startHost();
    const page = host.mainPage;
    await page.setViewportSize({ width, height: 800 });
    await page.goto(`${host.bridgeOrigin}/index.html#/app`);
    await until(page, SCREEN('ProgramsPage'), 30_000);
    // The layout follows a media query, so it may still be the previous
    // width's for a moment after the resize.
    await until(
      page,
      `(document.querySelector('[aria-label="Open navigation"]') === null) === ${sidebar}`,
    );
    const library = page.getByRole('navigation', { name: 'Library', exact: true });
    if (sidebar) {
      expect(await page.getByRole('button', { name: 'Open navigation' }).count()).toBe(0);
      await library.getByRole('link', { name: 'Themes' }).click();
    } else {
      expect(await library.count()).toBe(0);
      await page.getByRole('button', { name: 'Open navigation' }).click();
      await library.getByRole('link', { name: 'Themes' }).click();
      // Following a link closes the drawer.
      await until(page, `document.querySelector('[data-shell-part="navigation-drawer"]') === null`);
    }
    await until(page, SCREEN('ThemesPage'));
    expect(new URL(page.url()).hash).toBe('#/app/themes');
  });

  it('keeps a hidden sidebar hidden across a reload', async () => {
    host ??= await startHost();
    const page = host.mainPage;
    await page.setViewportSize({ width: 1200, height: 800 });
    await until(page, `document.querySelector('[data-screen]') !== null`, 30_000);
    await page.getByRole('button', { name: 'Hide sidebar' }).click();
    await until(page, `document.querySelector('[aria-label="Show sidebar"]') !== null`);
    await page.reload();
    await until(page, `document.querySelector('[data-screen]') !== null`, 30_000);
    expect(await page.getByRole('button', { name: 'Show sidebar' }).count()).toBe(1);
    expect(await page.getByRole('navigation', { name: 'Library', exact: true }).count()).toBe(0);
  });
});

describe('the sidebar column', () => {
  let host: RunningHost | undefined;
  afterAll(async () => {
    await host?.stop();
  });

  const sidebarWidth = (page: RunningHost['mainPage']) =>
    inPage<number>(
      page,
      `return Math.round(document.querySelector('[data-panel]').getBoundingClientRect().width);`,
    );

  it('starts at its default width, follows a drag and keeps it across a reload', async () => {
    host = await startHost();
    const page = host.mainPage;
    await page.setViewportSize({ width: 1200, height: 800 });
    await until(page, SCREEN('ProgramsPage'), 30_000);
    await until(page, `document.querySelector('[data-panel]') !== null`);
    expect(await sidebarWidth(page)).toBe(280);

    const handle = page.getByRole('separator', { name: 'Resize columns' });
    const box = await handle.boundingBox();
    if (box === null) throw new Error('no resize handle');
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 30, y, { steps: 3 });
    await page.mouse.move(box.x + box.width / 2 + 60, y, { steps: 3 });
    await page.mouse.up();
    await until(
      page,
      `Math.round(document.querySelector('[data-panel]').getBoundingClientRect().width) === 340`,
    );

    await page.reload();
    await until(page, SCREEN('ProgramsPage'), 30_000);
    await until(page, `document.querySelector('[data-panel]') !== null`);
    expect(await sidebarWidth(page)).toBe(340);
  });
});

describe('a host that is killed', () => {
  const appData = mkdtempSync(join(tmpdir(), 'quarn-e2e-killed-'));
  let host: RunningHost | undefined;
  afterAll(async () => {
    await host?.stop();
    rmSync(appData, { recursive: true, force: true });
  });

  it('leaves no clean-exit record behind', async () => {
    host = await startHost({ appDataDir: appData });
    await until(host.mainPage, SCREEN('ProgramsPage'), 30_000);
    await host.kill();
    await host.stop();
    host = await startHost({ appDataDir: appData });
    await until(host.mainPage, SCREEN('ProgramsPage'), 30_000);
    const value = await inPage<string | null>(
      host.mainPage,
      `const uri = await shell.invoke('db_uri');
       await shell.sqlLoad(uri);
       const rows = await shell.sqlSelect(uri, 'SELECT value FROM meta WHERE key = $1', ['desktop_clean_exit']);
       return rows.length ? rows[0].value : null;`,
    );
    expect(value).toBeNull();
  });
});
