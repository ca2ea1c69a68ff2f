// The output windows panel in the real host: the audience output and the
// confidence monitor opened from the operator window as real Chromium windows,
// closed with the panel and by hand, and the operator page told each time.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { pageEndingWith, type RunningHost } from './harness';
import { inPage, until } from './shell';

const PAGE = 'e2e/fixtures/output-windows.html';

let fixture: FixtureHost | undefined;
let host: RunningHost;
let main: Page;

async function windowLabels(): Promise<string[]> {
  return inPage<string[]>(
    main,
    `return (await shell.invoke('plugin:window|get_all_windows')).map((w) => typeof w === 'string' ? w : w.label);`,
  );
}

const closedCount = () =>
  main.evaluate(() => Number(document.querySelector('main')?.dataset.closed));

async function pressed(name: string): Promise<string | null> {
  return main.getByRole('button', { name, exact: true }).getAttribute('aria-pressed');
}

async function press(name: string): Promise<void> {
  await main.getByRole('button', { name, exact: true }).click();
}

// The page the window host put in the window, with its identity in place.
async function presentationPage(path: string): Promise<Page> {
  const page = await host.waitForPage(path);
  await until(page, 'window.__QUARN_SHELL__ !== undefined && document.readyState === "complete"');
  return page;
}

async function noPageEndingWith(path: string): Promise<void> {
  const deadline = Date.now() + 15_000;
  while (pageEndingWith(host.browser, path) !== null) {
    if (Date.now() > deadline) throw new Error(`a page ending with ${path} is still open`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

beforeAll(async () => {
  fixture = await startFixtureHost([PAGE]);
  host = fixture.host;
  main = host.mainPage;
  await main.goto(`${host.bridgeOrigin}/${PAGE}`);
  // This machine wants the stage screen in a window, the audience one full-screen.
  await main.evaluate(() => localStorage.setItem('quarn-confidence-fullscreen', '0'));
  await main.getByRole('button', { name: 'Audience output', exact: true }).waitFor();
  await inPage(
    main,
    `window.__destroyed = [];
     await shell.listen('quarn://window-destroyed', (e) => window.__destroyed.push(e.payload.label));`,
  );
});

afterAll(async () => {
  await fixture?.stop();
});

describe('output windows from the operator window', () => {
  it('opens the audience output full-screen on its page, and its button turns to close', async () => {
    expect(await pressed('Audience output')).toBe('false');
    await press('Audience output');

    const output = await presentationPage('/output-desktop.html');
    expect(new URL(output.url()).pathname).toBe('/output-desktop.html');
    expect(await output.evaluate('window.__QUARN_SHELL__.label')).toBe('output');
    await until(
      main,
      `document.querySelector('[aria-pressed="true"]')?.textContent === 'Close audience'`,
    );
    expect(await windowLabels()).toEqual(['main', 'output']);
    const fullscreen = await inPage<boolean>(
      main,
      `return await shell.invoke('plugin:window|is_fullscreen', { label: 'output' });`,
    );
    expect(fullscreen).toBe(true);
  });

  it('opens the confidence monitor windowed on the only monitor, as this machine chose', async () => {
    await press('Confidence monitor');
    const confidence = await presentationPage('/confidence-desktop.html');
    expect(await confidence.evaluate('window.__QUARN_SHELL__.label')).toBe('confidence');
    await until(
      main,
      `[...document.querySelectorAll('button')].some((b) => b.textContent === 'Close confidence')`,
    );

    const placed = await inPage<{
      fullscreen: boolean;
      monitor: { width: number; height: number };
      monitors: number;
    }>(
      main,
      `const monitors = await shell.availableMonitors();
       return {
         fullscreen: await shell.invoke('plugin:window|is_fullscreen', { label: 'confidence' }),
         monitor: (await shell.invoke('plugin:window|current_monitor', { label: 'confidence' })).size,
         monitors: monitors.length,
       };`,
    );
    expect(placed.fullscreen).toBe(false);
    expect(placed.monitors).toBe(1);
    expect(placed.monitor).toEqual({ width: 1920, height: 1080 });
    // Windowed, it still covers the monitor it was placed on (Chromium may
    // keep a window the size of the whole screen a pixel short of it).
    const [x, y, width, height] = await confidence.evaluate<number[]>(
      '[window.screenX, window.screenY, window.outerWidth, window.outerHeight]',
    );
    expect([x, y]).toEqual([0, 0]);
    expect(Math.abs(width! - 1920)).toBeLessThanOrEqual(1);
    expect(Math.abs(height! - 1080)).toBeLessThanOrEqual(1);
    expect(await windowLabels()).toEqual(['confidence', 'main', 'output']);
  });

  it('opening the open audience output again only brings it back', async () => {
    await main.evaluate(`window.outputWindows.openAudienceOutput()`);
    await main.evaluate(`window.outputWindows.openAudienceOutput()`);
    expect(await windowLabels()).toEqual(['confidence', 'main', 'output']);
    const pages = host.browser
      .contexts()
      .flatMap((context) => context.pages())
      .filter((page) => page.url().endsWith('/output-desktop.html'));
    expect(pages).toHaveLength(1);
    expect(await closedCount()).toBe(0);
    expect(await main.evaluate(`window.outputWindows.isAudienceOutputOpen()`)).toBe(true);
  });

  it('closes the confidence monitor from its button and hears it destroyed', async () => {
    await press('Close confidence');
    await until(main, 'window.__destroyed.includes("confidence")');
    await noPageEndingWith('/confidence-desktop.html');
    await until(
      main,
      `[...document.querySelectorAll('button')].some((b) => b.textContent === 'Confidence monitor')`,
    );
    expect(await pressed('Confidence monitor')).toBe('false');
    expect(await windowLabels()).toEqual(['main', 'output']);
    expect(await closedCount()).toBe(1);
  });

  it('follows the audience output closed by hand, once, and opens it again', async () => {
    const output = pageEndingWith(host.browser, '/output-desktop.html');
    expect(output).not.toBeNull();
    await output!.close();

    await until(main, 'window.__destroyed.includes("output")');
    await until(
      main,
      `[...document.querySelectorAll('button')].some((b) => b.textContent === 'Audience output')`,
    );
    expect(await pressed('Audience output')).toBe('false');
    expect(await closedCount()).toBe(2);
    expect(await windowLabels()).toEqual(['main']);

    await press('Audience output');
    const again = await presentationPage('/output-desktop.html');
    expect(await again.evaluate('window.__QUARN_SHELL__.label')).toBe('output');
    await until(
      main,
      `[...document.querySelectorAll('button')].some((b) => b.textContent === 'Close audience')`,
    );

    await press('Close audience');
    await until(main, 'window.__destroyed.filter((l) => l === "output").length === 2');
    await until(
      main,
      `[...document.querySelectorAll('button')].some((b) => b.textContent === 'Audience output')`,
    );
    expect(await closedCount()).toBe(3);
    expect(await windowLabels()).toEqual(['main']);
  });
});
