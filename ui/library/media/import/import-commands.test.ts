// @vitest-environment jsdom
// The media import calls against a loopback server speaking the bridge
// protocol; each test imports the modules afresh, as one page would.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer } from '../../../core/shell/testing/bridge-server';

type ImportModule = typeof import('.');

let server: BridgeServer;

async function freshPage(): Promise<ImportModule> {
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  vi.resetModules();
  return import('.');
}

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
});

afterEach(async () => {
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

const photo = {
  relativePath: '0b6c2a4e-5d1f-4c3a-9e2b-7f8a9c0d1e2f/Photo.JPG',
  fileName: 'Photo.JPG',
  mimeType: 'image/jpeg',
};

describe('media import calls', () => {
  it('asks the host once per import and keeps only whole records, in order', async () => {
    const media = await freshPage();
    const hymn = { relativePath: 'f0f0/hymn.mp3', fileName: 'hymn.mp3', mimeType: 'audio/mpeg' };
    server.answer('pick_and_import_media_files', () => ({
      ok: true,
      value: [photo, { relativePath: 'x/y.png' }, null, 'a.png', hymn],
    }));
    server.answer('import_dropped_media_files', () => ({ ok: true, value: [hymn] }));

    expect(await media.pickAndImportMediaFiles()).toEqual([photo, hymn]);
    expect(await media.importDroppedMediaFiles()).toEqual([hymn]);
    expect(server.calls('pick_and_import_media_files')).toHaveLength(1);
    expect(server.calls('pick_and_import_media_files')[0]!.args).toEqual({});
    expect(server.calls('import_dropped_media_files')).toHaveLength(1);
  });

  it('passes a refusal through as the host wrote it', async () => {
    const media = await freshPage();
    server.answer('import_dropped_media_files', () => ({ ok: false, error: 'Server busy.' }));
    await expect(media.importDroppedMediaFiles()).rejects.toBe('Server busy.');
  });

  it('turns a stored path into the bridge asset address, and an empty one into ""', async () => {
    const media = await freshPage();
    server.answer('resolve_media_path', (args) =>
      args.relativePath === photo.relativePath
        ? { ok: true, value: `/data/Quarn/media/${photo.relativePath}` }
        : { ok: false, error: 'Invalid media path.' },
    );

    expect(await media.resolveMediaUrl('')).toBe('');
    expect(server.calls('resolve_media_path')).toHaveLength(0);
    expect(await media.resolveMediaUrl(photo.relativePath)).toBe(
      `${window.location.origin}/asset/${encodeURIComponent(`/data/Quarn/media/${photo.relativePath}`)}`,
    );
    await expect(media.resolveMediaUrl('../quarn.db')).rejects.toBe('Invalid media path.');
  });
});
