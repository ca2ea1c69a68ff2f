// Backups through the real host: the automatic one at start, and an export,
// import and restart that bring the exported library back.
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { inPage } from './shell';

const work = mkdtempSync(join(tmpdir(), 'quarn-e2e-backup-'));
const appData = join(work, 'appdata');
const answers = join(work, 'dialog-answers.txt');
const archive = join(work, 'exported.quarn.zip');
mkdirSync(appData);

async function sleep(ms: number) {
  await new Promise((resolve) => setTimeout(resolve, ms));
}

function songTitles(host: RunningHost): Promise<string[]> {
  return inPage<string[]>(
    host.mainPage,
    `const uri = await shell.invoke('db_uri');
     await shell.sqlLoad(uri);
     const rows = await shell.sqlSelect(uri, 'SELECT title FROM songs ORDER BY title', []);
     return rows.map((r) => r.title);`,
  );
}

describe('backups through the real host', () => {
  let host: RunningHost | undefined;
  afterAll(async () => {
    await host?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  it('makes one automatic backup at start', async () => {
    writeFileSync(answers, `path ${archive}\n`);
    host = await startHost({
      appDataDir: appData,
      env: { QUARN_TEST_DIALOG_ANSWERS: answers },
    });
    const backups = join(host.dataDir, 'backups');
    const autoBackups = () =>
      existsSync(backups)
        ? readdirSync(backups).filter((n) => /^auto-\d+\.quarn\.zip$/.test(n))
        : [];
    for (let i = 0; i < 100 && autoBackups().length === 0; i++) await sleep(100);
    // Exactly one: the task started once, and made one backup at once. A
    // second run would have been writing beside the first; once no scratch
    // file is left, every backup that started has ended.
    for (let i = 0; i < 100 && readdirSync(backups).some((n) => n.startsWith('.')); i++)
      await sleep(100);
    expect(readdirSync(backups).filter((n) => n.startsWith('.'))).toEqual([]);
    const names = autoBackups();
    expect(names).toHaveLength(1);
  });

  it('exports through the save dialog, imports, and restores at the next start', async () => {
    const running = host!;
    await inPage(
      running.mainPage,
      `const uri = await shell.invoke('db_uri');
       await shell.sqlLoad(uri);
       await shell.sqlExecute(uri, "INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ($1, $2, '', $3, $3)",
         ['11111111-1111-4111-8111-111111111111', 'Kept in the backup', new Date().toISOString()]);`,
    );
    const mediaFile = join(
      running.dataDir,
      'media',
      'f0f0f0f0-0000-4000-8000-000000000000',
      'hymn.mp3',
    );
    mkdirSync(join(mediaFile, '..'), { recursive: true });
    writeFileSync(mediaFile, 'not really audio');

    const exported = await inPage<{ path: string; bytes: number }>(
      running.mainPage,
      `return await shell.invoke('export_quarn_backup');`,
    );
    expect(exported.path).toBe(archive);
    expect(exported.bytes).toBe(readFileSync(archive).length);

    // The library moves on after the export.
    await inPage(
      running.mainPage,
      `const uri = await shell.invoke('db_uri');
       await shell.sqlExecute(uri, "UPDATE songs SET title = 'Changed later'", []);`,
    );
    rmSync(mediaFile);
    expect(await songTitles(running)).toEqual(['Changed later']);

    // The import stages the archive; bytes travel as a binary frame.
    const bytes = Array.from(readFileSync(archive));
    await inPage(
      running.mainPage,
      `await shell.invoke('import_quarn_backup_bytes', {}, { bytes: { key: 'data', data: new Uint8Array(arg) } });`,
      bytes,
    );
    expect(existsSync(join(running.dataDir, 'pending-restore.json'))).toBe(true);
    await running.stop();

    host = await startHost({ appDataDir: appData, env: { QUARN_TEST_DIALOG_ANSWERS: answers } });
    expect(await songTitles(host)).toEqual(['Kept in the backup']);
    expect(readFileSync(mediaFile, 'utf8')).toBe('not really audio');
    expect(existsSync(join(host.dataDir, 'pending-restore.json'))).toBe(false);
  });
});
