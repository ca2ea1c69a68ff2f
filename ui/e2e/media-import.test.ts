// Media import through the real host: the "Import media" dialog (answered by
// the dialog test hook) copies a chosen file into the media folder, and the
// stored path comes back as a file the window can load.
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { inPage, refusal } from './shell';

const work = mkdtempSync(join(tmpdir(), 'quarn-e2e-media-'));
const outside = join(work, 'outside');
const answers = join(work, 'dialog-answers.txt');
// A JPEG's first bytes (the host checks them), then a pattern.
const photoBytes = Buffer.concat([
  Buffer.from([0xff, 0xd8, 0xff]),
  Buffer.from(Array.from({ length: 70_000 - 3 }, (_, i) => ((i + 3) * 31) & 0xff)),
]);

interface Imported {
  relativePath: string;
  fileName: string;
  mimeType: string;
}

describe('media import through the real host', () => {
  let host: RunningHost;
  beforeAll(async () => {
    mkdirSync(join(outside, 'clip.mp4'), { recursive: true });
    writeFileSync(join(outside, 'Photo.JPG'), photoBytes);
    writeFileSync(join(outside, 'notes.txt'), 'not media');
    const chosen = ['Photo.JPG', 'notes.txt', 'clip.mp4'].map((name) => join(outside, name));
    writeFileSync(answers, `paths ${chosen.join('\t')}\ncancel\n`);
    host = await startHost({ env: { QUARN_TEST_DIALOG_ANSWERS: answers } });
  });
  afterAll(async () => {
    await host?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  it('imports the chosen media file and skips the rest', async () => {
    const answer = await inPage<{ list: Imported[]; keys: string[][] }>(
      host.mainPage,
      `const list = await shell.invoke('pick_and_import_media_files');
       return { list, keys: list.map((item) => Object.keys(item)) };`,
    );
    expect(answer.list).toHaveLength(1);
    const [photo] = answer.list;
    expect(answer.keys).toEqual([['relativePath', 'fileName', 'mimeType']]);
    expect(photo!.fileName).toBe('Photo.JPG');
    expect(photo!.mimeType).toBe('image/jpeg');
    expect(photo!.relativePath).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\/Photo\.JPG$/,
    );

    const media = join(host.dataDir, 'media');
    expect(readdirSync(media)).toEqual([photo!.relativePath.split('/')[0]]);
    expect(readFileSync(join(media, photo!.relativePath)).equals(photoBytes)).toBe(true);

    const asked: unknown = JSON.parse(readFileSync(`${answers}.log`, 'utf8').split('\n')[0]!);
    expect(asked).toMatchObject({
      dialog: 'open',
      title: 'Import media',
      multiple: true,
      filters: [
        {
          name: 'Media',
          extensions: ['png', 'jpg', 'jpeg', 'webp', 'gif', 'mp4', 'webm', 'mp3', 'm4a'],
        },
      ],
    });

    // The stored path resolves to the copy, which the window loads from the bridge.
    const loaded = await inPage<{ path: string; status: number; bytes: number[] }>(
      host.mainPage,
      `const path = await shell.invoke('resolve_media_path', { relativePath: arg.replace('/', '\\\\') });
       const response = await fetch('/asset/' + encodeURIComponent(path));
       return { path, status: response.status, bytes: Array.from(new Uint8Array(await response.arrayBuffer())) };`,
      photo!.relativePath,
    );
    expect(loaded.path).toBe(join(media, photo!.relativePath));
    expect(loaded.status).toBe(200);
    expect(Buffer.from(loaded.bytes).equals(photoBytes)).toBe(true);
  });

  it('answers an empty list for a closed dialog and when nothing was dropped', async () => {
    expect(
      await inPage(host.mainPage, `return await shell.invoke('pick_and_import_media_files');`),
    ).toEqual([]);
    expect(
      await inPage(host.mainPage, `return await shell.invoke('import_dropped_media_files');`),
    ).toEqual([]);
  });

  it('refuses paths outside the media folder and names the folder', async () => {
    expect(
      await refusal(host.mainPage, 'resolve_media_path', { relativePath: '../quarn.db' }),
    ).toBe('Invalid media path.');
    expect(
      await refusal(host.mainPage, 'resolve_media_path', {
        relativePath: '0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f/gone.png',
      }),
    ).toBe('Media file not found.');
    expect(await inPage(host.mainPage, `return await shell.invoke('media_data_dir');`)).toBe(
      join(host.dataDir, 'media'),
    );
  });
});
