// The media page's list: shown first from the warm library cache, reloaded
// from the repository, and kept in step with the cache after every change.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getCachedMedia, setCachedMedia } from '../library-cache';
import type { MediaRepository } from './media-repository';
import { createImportedRows } from './import-media-list';
import type { ImportedMedia, MediaItem } from './media-model';
import { createRequestGuard } from '../shared/request-guard';

export interface MediaLibrary {
  items: MediaItem[];
  loading: boolean;
  /** Creates one row per imported file, in order, then reloads quietly. */
  importMediaList: (imported: readonly ImportedMedia[]) => Promise<void>;
  /** Soft-deletes at once; the file stays in the media folder. */
  remove: (id: string) => Promise<void>;
}

export function useMediaLibrary(media: MediaRepository): MediaLibrary {
  const [items, setItems] = useState<MediaItem[]>(() => getCachedMedia() ?? []);
  const [loading, setLoading] = useState(() => getCachedMedia() === null);
  const [guard] = useState(createRequestGuard);
  const mounted = useRef(false);

  // A quiet load: takes a ticket, and drops its answer when a local change
  // came after it. A failed load keeps what the page shows (cache or nothing).
  const load = useCallback((): Promise<void> => {
    const ticket = guard.begin();
    return media.list().then(
      (list) => {
        if (!ticket.isCurrent() || !mounted.current) return;
        setItems(list);
        setCachedMedia(list);
      },
      () => {},
    );
  }, [guard, media]);

  useEffect(() => {
    mounted.current = true;
    // The first load also ends the loading line, whatever became of its
    // answer: a later load shows the list.
    void load().finally(() => {
      if (mounted.current) setLoading(false);
    });
    return () => {
      mounted.current = false;
    };
  }, [load]);

  const importMediaList = useCallback(
    async (imported: readonly ImportedMedia[]) => {
      guard.bump();
      try {
        await createImportedRows(media, imported);
      } finally {
        // Rows made before a failed one are in the library; show them.
        await load();
      }
    },
    [guard, load, media],
  );

  const remove = useCallback(
    async (id: string) => {
      await media.delete(id);
      guard.bump();
      const keep = (item: MediaItem) => item.id !== id;
      const cached = getCachedMedia();
      if (cached !== null) setCachedMedia(cached.filter(keep));
      if (mounted.current) setItems((current) => current.filter(keep));
    },
    [guard, media],
  );

  return { items, loading, importMediaList, remove };
}
