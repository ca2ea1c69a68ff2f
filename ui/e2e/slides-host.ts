// The slide-deck browser tests' common steps: a host opened on the slides
// library, and a deck put live through a one-entry program with the audience
// window open on it.
import type { Page } from 'playwright-core';
import { startHost, type HostOptions, type RunningHost } from './harness';
import { inPage, openScreen, until } from './shell';

/** Shows the slides library in the main window and waits for it. */
export async function openSlides(page: Page): Promise<void> {
  await openScreen(page, '#/app/slides', 'SlidesPage');
}

// A real PNG drawn by the page, handed to a paste or a drop as a file.
export const PICTURE = `const canvas = document.createElement('canvas');
  canvas.width = 64; canvas.height = 32;
  const g = canvas.getContext('2d'); g.fillStyle = '#ff0000'; g.fillRect(0, 0, 64, 32);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  const data = new DataTransfer();
  data.items.add(new File([blob], 'red.png', { type: 'image/png' }));`;

export async function startOnSlides(options?: HostOptions): Promise<RunningHost> {
  const host = await startHost(options);
  await until(host.mainPage, `document.querySelector('[data-screen]')`);
  await openSlides(host.mainPage);
  return host;
}

export async function playDeckLive(host: RunningHost, deckId: string): Promise<Page> {
  const page = host.mainPage;
  const programId = crypto.randomUUID();
  await inPage(
    page,
    `const uri = await shell.invoke('db_uri');
     await shell.sqlLoad(uri);
     const now = new Date().toISOString();
     await shell.sqlExecute(uri, "INSERT INTO programs (id, title, sync_dirty, created_at, updated_at) VALUES ($1, 'Sunday', 0, $2, $2)", [arg.programId, now]);
     await shell.sqlExecute(uri, 'INSERT INTO program_entries (id, program_id, position, slide_deck_id, sync_dirty, created_at, updated_at) VALUES ($1, $2, 0, $3, 0, $4, $4)', [crypto.randomUUID(), arg.programId, arg.deckId, now]);
     await shell.sqlExecute(uri, 'UPDATE present_live SET program_id = $1, song_index = 0, slide_index = 0, blackout = 0, updated_at = $2 WHERE id = 1', [arg.programId, now]);`,
    { programId, deckId },
  );
  // The run deck hands the audience window the deck with its picture URLs.
  await page.evaluate((id) => {
    window.location.hash = `#/app/programs/${id}/run`;
  }, programId);
  await until(page, `document.querySelector('[data-slot="run-deck"]')`, 20_000);
  await inPage(
    page,
    `await shell.createWindow('output', { url: 'output-desktop.html', title: 'Quarn output', width: 640, height: 360 });`,
  );
  return host.waitForPage('/output-desktop.html', 30_000);
}
