// @vitest-environment jsdom
// The media page inside the app's routes, over a real migrated database; the
// page's own shell client talks to a loopback server that speaks the bridge
// protocol and plays the host's import commands and drop event.
import { act, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import {
  openRoute,
  standInWindowLayout,
  withBridgeStandIn,
  withPageRepositories,
} from '../../app/testing/page-fixture';
import {
  getCachedMedia,
  resetWarmLibraryCacheForTests,
  setCachedMedia,
} from '../../app/cache/warm-library-cache';
import { Toaster } from '../../core/kit';
import type { MediaRepository } from './media-repository';
import { rowOf, type TestRepositories } from '../../app/repositories/testing/test-repositories';
import type { ImportedMedia, MediaItem } from './media-model';

const bridge = withBridgeStandIn();
const page = withPageRepositories();
let t: TestRepositories;

beforeEach(() => {
  t = page.t;
  standInWindowLayout();
  bridge.server.answer('pick_and_import_media_files', () => ({ ok: true, value: [] }));
  bridge.server.answer('import_dropped_media_files', () => ({ ok: true, value: [] }));
});

let rowClock = 0;
function insertMedia(title: string, kind = 'image', path = `${title}.png`): string {
  const id = crypto.randomUUID();
  t.files.add(path);
  rowClock += 1;
  const at = `2026-01-01T00:00:${String(rowClock).padStart(2, '0')}.000Z`;
  t.db.sqlite
    .prepare(
      `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
       VALUES (?, ?, ?, ?, NULL, ?, ?)`,
    )
    .run(id, title, kind, path, at, at);
  return id;
}

function imported(relativePath: string, mimeType: string): ImportedMedia {
  const fileName = relativePath.split('/').at(-1) ?? '';
  t.files.add(relativePath);
  return { relativePath, fileName, mimeType };
}

async function openPage(media: MediaRepository = t.repos.media) {
  const { view } = await openRoute('/app/media', { ...t.repos, media }, (routes) => (
    <>
      {routes}
      <Toaster />
    </>
  ));
  return view;
}

function cardTitles(): (string | null)[] {
  const grid = screen.queryByRole('list', { name: 'Media' });
  if (grid === null) return [];
  return within(grid)
    .queryAllByRole('listitem')
    .map((card) => card.getAttribute('aria-label'));
}

const mediaTabCount = () =>
  within(screen.getByRole('navigation', { name: 'Library sections' }))
    .getByRole('link', { name: /Media/ })
    .querySelector('[data-section-count]')?.textContent;

function cachedItem(title: string): MediaItem {
  return {
    id: crypto.randomUUID(),
    title,
    kind: 'audio',
    slides: [],
    scenes: [],
    slideCount: 0,
    createdAt: '2025-01-01T00:00:00.000Z',
    updatedAt: '2025-01-01T00:00:00.000Z',
  };
}

const card = (title: string) =>
  within(screen.getByRole('list', { name: 'Media' })).getByRole('listitem', { name: title });

/** A media repository whose list waits for the test to let its answer through. */
function heldList(media: MediaRepository) {
  const releases: (() => void)[] = [];
  const held: MediaRepository = {
    ...media,
    list: async () => {
      const answer = await media.list();
      await new Promise<void>((resolve) => releases.push(resolve));
      return answer;
    },
  };
  return { media: held, release: () => releases.shift()?.() };
}

describe('media list', () => {
  it('shows the newest item first, a picture as itself and other kinds by their icon', async () => {
    insertMedia('Intro', 'video', 'intro.mp4');
    insertMedia('Sunrise');
    insertMedia('Hymn', 'audio', 'hymn.mp3');
    await openPage();

    await waitFor(() => expect(cardTitles()).toEqual(['Hymn', 'Sunrise', 'Intro']));
    expect(mediaTabCount()).toBe('3');
    expect(card('Sunrise').querySelector('img')?.getAttribute('src')).toContain(
      encodeURIComponent('/Sunrise.png'),
    );
    expect(card('Sunrise').querySelector('img')?.getAttribute('loading')).toBe('lazy');
    const ground = card('Intro').querySelector<HTMLElement>('[data-preview-ground]');
    expect(ground?.style.backgroundColor).toBe('rgb(33, 28, 26)');
    expect(card('Hymn').querySelector('img')).toBeNull();
    expect(within(card('Hymn')).getAllByText('Audio')).toHaveLength(2);
    expect(getCachedMedia()?.map((item) => item.title)).toEqual(['Hymn', 'Sunrise', 'Intro']);
  });

  it('says it is loading until the first answer, then shows the empty state', async () => {
    const { media, release } = heldList(t.repos.media);
    await openPage(media);
    expect(screen.getByText('Loading media…')).toBeTruthy();
    await act(async () => {
      release();
      await Promise.resolve();
    });
    expect(await screen.findByText('No media yet')).toBeTruthy();
    expect(
      screen.getByText('Upload images, video, or background audio from this computer.'),
    ).toBeTruthy();
    expect(screen.getAllByRole('button', { name: 'Upload media' })).toHaveLength(2);
  });

  it('starts from the warm cache without a loading line, then shows the fresh list', async () => {
    insertMedia('Fresh');
    const { media, release } = heldList(t.repos.media);
    setCachedMedia([cachedItem('Cached')]);
    await openPage(media);
    expect(cardTitles()).toEqual(['Cached']);
    expect(screen.queryByText('Loading media…')).toBeNull();
    await act(async () => {
      release();
      await Promise.resolve();
    });
    await waitFor(() => expect(cardTitles()).toEqual(['Fresh']));
  });

  it('keeps the cards it showed when a load fails, and shows the empty state without any', async () => {
    insertMedia('Damaged');
    t.db.sqlite.prepare(`UPDATE media_items SET scenes = '[{'`).run();
    setCachedMedia([cachedItem('Shown before')]);
    const first = await openPage();
    await waitFor(() => expect(cardTitles()).toEqual(['Shown before']));
    first.unmount();

    resetWarmLibraryCacheForTests();
    await openPage();
    expect(await screen.findByText('No media yet')).toBeTruthy();
  });
});

describe('import', () => {
  it('turns the files chosen in the dialog into cards, in order, and stores their rows', async () => {
    bridge.server.answer('pick_and_import_media_files', () => ({
      ok: true,
      value: [
        imported('u1/Sunrise.final.JPG', 'image/jpeg'),
        imported('u2/intro.mp4', 'video/mp4'),
        imported('u3/theme.m4a', 'audio/mp4'),
      ],
    }));
    await openPage();
    await screen.findByText('No media yet');
    const calls = bridge.server.calls('pick_and_import_media_files').length;

    screen.getAllByRole('button', { name: 'Upload media' })[0]!.click();
    await waitFor(() => expect(cardTitles()).toHaveLength(3));
    expect(bridge.server.calls('pick_and_import_media_files')).toHaveLength(calls + 1);
    const rows = t.db.sqlite
      .prepare(
        'SELECT title, kind, relative_path, mime_type, sync_dirty FROM media_items ORDER BY rowid',
      )
      .all();
    expect(rows).toEqual([
      {
        title: 'Sunrise.final',
        kind: 'image',
        relative_path: 'u1/Sunrise.final.JPG',
        mime_type: 'image/jpeg',
        sync_dirty: 1,
      },
      {
        title: 'intro',
        kind: 'video',
        relative_path: 'u2/intro.mp4',
        mime_type: 'video/mp4',
        sync_dirty: 1,
      },
      {
        title: 'theme',
        kind: 'audio',
        relative_path: 'u3/theme.m4a',
        mime_type: 'audio/mp4',
        sync_dirty: 1,
      },
    ]);
    expect(mediaTabCount()).toBe('3');
  });

  it('creates nothing when the dialog was closed without a choice', async () => {
    await openPage();
    await screen.findByText('No media yet');
    screen.getAllByRole('button', { name: 'Upload media' })[0]!.click();
    await waitFor(() =>
      expect(
        screen.getAllByRole('button', { name: 'Upload media' })[0]!.hasAttribute('disabled'),
      ).toBe(false),
    );
    expect(t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM media_items').get()).toEqual({ n: 0 });
  });

  it('imports files dropped on the window once, whether the host event or the drop comes first', async () => {
    let waiting = [
      imported('d1/a.png', 'image/png'),
      imported('d2/b.webm', 'video/webm'),
      imported('d3/c.mp3', 'audio/mpeg'),
    ];
    // The host hands each dropped file out once.
    bridge.server.answer('import_dropped_media_files', () => {
      const taken = waiting;
      waiting = [];
      return { ok: true, value: taken };
    });
    await openPage();
    await screen.findByText('No media yet');
    await waitFor(() =>
      expect(bridge.server.calls('plugin:event|listen').length).toBeGreaterThan(0),
    );

    dropFilesOnWindow();
    bridge.server.sendEvent('quarn-media-file-drop', null, 'main');
    await waitFor(() => expect(cardTitles().sort()).toEqual(['a', 'b', 'c']));
    await waitFor(() =>
      expect(bridge.server.calls('import_dropped_media_files').length).toBeGreaterThanOrEqual(2),
    );
    expect(cardTitles()).toHaveLength(3);
    expect(t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM media_items').get()).toEqual({ n: 3 });
  });

  it('lets the browser handle drags that carry no files', async () => {
    await openPage();
    const drag = new Event('dragover', { cancelable: true });
    Object.defineProperty(drag, 'dataTransfer', { value: { types: ['text/plain'] } });
    window.dispatchEvent(drag);
    expect(drag.defaultPrevented).toBe(false);
  });

  it('stops listening for drops once the page is left', async () => {
    const view = await openPage();
    await screen.findByText('No media yet');
    await waitFor(() =>
      expect(bridge.server.calls('plugin:event|listen').length).toBeGreaterThan(0),
    );
    const unlistens = bridge.server.calls('plugin:event|unlisten').length;
    view.unmount();
    await waitFor(() =>
      expect(bridge.server.calls('plugin:event|unlisten').length).toBe(unlistens + 1),
    );

    const asked = bridge.server.calls('import_dropped_media_files').length;
    expect(dropFilesOnWindow().defaultPrevented).toBe(false);
    bridge.server.sendEvent('quarn-media-file-drop', null, 'main');
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(bridge.server.calls('import_dropped_media_files')).toHaveLength(asked);
  });
});

function dropFilesOnWindow(): Event {
  const drop = new Event('drop', { cancelable: true });
  Object.defineProperty(drop, 'dataTransfer', { value: { types: ['Files'] } });
  window.dispatchEvent(drop);
  return drop;
}

describe('delete', () => {
  it('removes the card at once, lowers the count and soft-deletes the row', async () => {
    insertMedia('Keep');
    const gone = insertMedia('Gone');
    await openPage();
    await waitFor(() => expect(cardTitles()).toEqual(['Gone', 'Keep']));

    within(card('Gone')).getByRole('button', { name: 'Delete' }).click();
    await waitFor(() => expect(cardTitles()).toEqual(['Keep']));
    expect(mediaTabCount()).toBe('1');
    expect(getCachedMedia()?.map((item) => item.title)).toEqual(['Keep']);
    const row = rowOf(t.db, 'media_items', gone);
    expect(row.deleted_at).not.toBeNull();
    expect(row.relative_path).toBe('Gone.png');
  });

  it('keeps a deleted item gone when a load that started before the delete answers late', async () => {
    insertMedia('Keep');
    insertMedia('Gone');
    const first = await openPage();
    await waitFor(() => expect(cardTitles()).toEqual(['Gone', 'Keep']));
    first.unmount();

    const { media, release } = heldList(t.repos.media);
    await openPage(media);
    expect(cardTitles()).toEqual(['Gone', 'Keep']);
    within(card('Gone')).getByRole('button', { name: 'Delete' }).click();
    await waitFor(() => expect(cardTitles()).toEqual(['Keep']));
    await act(async () => {
      release();
      await Promise.resolve();
    });
    expect(cardTitles()).toEqual(['Keep']);
  });

  it('leaves the card in place and says why when the delete fails', async () => {
    insertMedia('Stuck');
    t.db.sqlite.exec(
      `CREATE TRIGGER refuse_media_delete BEFORE UPDATE ON media_items
       BEGIN SELECT RAISE(ABORT, 'disk is read-only'); END`,
    );
    await openPage();
    await waitFor(() => expect(cardTitles()).toEqual(['Stuck']));
    within(card('Stuck')).getByRole('button', { name: 'Delete' }).click();
    expect(await screen.findByText('disk is read-only')).toBeTruthy();
    expect(cardTitles()).toEqual(['Stuck']);
  });
});
