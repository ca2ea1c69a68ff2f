// A slide deck with a picture through a backup in the real host: exported,
// then lost from the library (row and picture file), imported and restored at
// the next start, where the editor shows the picture again.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import { afterAll, describe, expect, it } from 'vitest';
import type { RunningHost } from './harness';
import { inPage, until } from './shell';
import { PICTURE, startOnSlides } from './slides-host';

const work = mkdtempSync(join(tmpdir(), 'quarn-e2e-slides-backup-'));
const appData = join(work, 'appdata');
const answers = join(work, 'dialog-answers.txt');
const archive = join(work, 'exported.quarn.zip');
mkdirSync(appData);
writeFileSync(answers, `path ${archive}\n`);
const options = { appDataDir: appData, env: { QUARN_TEST_DIALOG_ANSWERS: answers } };

function storedDeck(host: RunningHost, id: string): { title: string; scenes: string } | undefined {
  const db = new Database(join(host.dataDir, 'quarn.db'), { readonly: true, fileMustExist: true });
  try {
    return db
      .prepare('SELECT title, scenes FROM slide_decks WHERE id = ? AND deleted_at IS NULL')
      .get(id) as { title: string; scenes: string } | undefined;
  } finally {
    db.close();
  }
}

function picturePaths(scenes: string): string[] {
  const parsed = JSON.parse(scenes) as { elements: { image?: { path: string } }[] }[];
  return parsed.flatMap((scene) => scene.elements.flatMap((e) => (e.image ? [e.image.path] : [])));
}

describe('a slide deck in a backup', () => {
  let host: RunningHost | undefined;
  afterAll(async () => {
    await host?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  it('comes back with its picture after export, loss, import and restart', async () => {
    host = await startOnSlides(options);
    const page = host.mainPage;
    await page.getByRole('button', { name: 'From a template' }).click();
    const dialog = page.getByRole('dialog', { name: 'New slides' });
    await dialog.getByRole('button', { name: /Welcome/ }).click();
    await dialog.getByRole('button', { name: 'Create and edit' }).click();
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 2`);
    const deckId = /#\/app\/slides\/([0-9a-f-]{36})/.exec(page.url())![1]!;
    await inPage(
      page,
      `${PICTURE}
      window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));`,
    );
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 3`);
    await page.keyboard.press('Control+s');
    await until(page, `document.querySelector('[role="status"]')?.textContent === 'Saved'`);

    const saved = storedDeck(host, deckId)!;
    const [path] = picturePaths(saved.scenes);
    expect(picturePaths(saved.scenes)).toHaveLength(1);
    const pictureFile = join(host.dataDir, 'media', 'slides', path!);
    const pictureBytes = readFileSync(pictureFile);

    const exported = await inPage<{ path: string }>(
      page,
      `return await shell.invoke('export_quarn_backup');`,
    );
    expect(exported.path).toBe(archive);

    // The deck and its picture are lost after the export.
    await inPage(
      page,
      `const uri = await shell.invoke('db_uri');
       await shell.sqlLoad(uri);
       await shell.sqlExecute(uri, 'DELETE FROM slide_decks WHERE id = $1', [arg]);`,
      deckId,
    );
    rmSync(pictureFile);
    expect(storedDeck(host, deckId)).toBeUndefined();

    await inPage(
      page,
      `await shell.invoke('import_quarn_backup_bytes', {}, { bytes: { key: 'data', data: new Uint8Array(arg) } });`,
      Array.from(readFileSync(archive)),
    );
    await host.stop();
    host = await startOnSlides(options);

    expect(storedDeck(host, deckId)).toEqual(saved);
    expect(existsSync(pictureFile)).toBe(true);
    expect(readFileSync(pictureFile).equals(pictureBytes)).toBe(true);
    await host.mainPage.evaluate((id) => {
      window.location.hash = `#/app/slides/${id}`;
    }, deckId);
    await until(
      host.mainPage,
      `[...document.querySelectorAll('[data-slot="slide-stage"] img')].some((img) => img.complete && img.naturalWidth === 64)`,
      20_000,
    );
  });
});
