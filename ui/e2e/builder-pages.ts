// What the setlist builder's browser tests read and do in the real host: the
// rows the setlist shows, and opening a program's builder by its address.
import type { Page } from 'playwright-core';
import { until } from './shell';

/** Titles of the setlist rows on screen, in order. */
export function setlistTitles(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('[data-setlist-row]')].map(
      (row) => row.getAttribute('aria-label')?.replace(/^\d+\. /, '') ?? '',
    ),
  );
}

/** Waits until the setlist shows exactly `titles`, in order. */
export async function setlistShows(page: Page, titles: readonly string[]): Promise<void> {
  await until(
    page,
    `JSON.stringify([...document.querySelectorAll('[data-setlist-row]')].map((row) => row.getAttribute('aria-label').replace(/^\\d+\\. /, ''))) === ${JSON.stringify(JSON.stringify(titles))}`,
  ).catch(async () => {
    throw new Error(
      `screen shows ${JSON.stringify(await setlistTitles(page))}, wanted ${JSON.stringify(titles)}`,
    );
  });
}

/** Waits until the builder has loaded its program (no busy status left). */
export async function builderLoaded(page: Page): Promise<void> {
  await page.getByRole('heading', { level: 1 }).waitFor();
  await until(
    page,
    `document.querySelector('[data-screen="ProgramBuilderPage"] [role="status"][aria-busy]') === null`,
  );
}

export async function openBuilder(page: Page, id: string): Promise<void> {
  await page.evaluate((target) => {
    window.location.hash = `#/app/programs/${target}`;
  }, id);
  await builderLoaded(page);
}

/** Picks one of the library add panel's "New" actions ("New song", "Add slides", …). */
export async function chooseNew(page: Page, action: string): Promise<void> {
  await page
    .getByRole('region', { name: 'Add to setlist' })
    .getByRole('button', { name: 'New', exact: true })
    .click();
  await page.getByRole('menuitem', { name: action }).click();
}

/** Presses "Run service" and waits until the program's run deck is ready. */
export async function runService(page: Page, programId: string): Promise<void> {
  await page.getByRole('link', { name: 'Run service' }).click();
  await until(page, `location.hash === '#/app/programs/${programId}/run'`);
  await until(
    page,
    `document.querySelector('[data-screen="RunDeckPage"] [data-slot="run-deck"]')?.dataset.ready === 'true'`,
    20_000,
  );
}
