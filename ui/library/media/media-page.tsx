// The route /app/media: the library's pictures, videos and audio files, with
// import by the host's dialog or by dropping files on the window.
import { UploadIcon } from 'lucide-react';
import { useCallback, useState, useSyncExternalStore } from 'react';
import { VirtualList } from '../../core/virtual-list';
import { useRepositories } from '../repositories';
import { Button, showActionError } from '../../core/kit';
import { importDroppedMediaFiles, pickAndImportMediaFiles } from './import';
import { LibraryHeader } from '../shared/library-header';
import { LibrarySectionTabs } from '../shared/library-section-tabs';
import { MediaCard } from './media-card';
import { MediaKindGlyph } from './media-kind-glyph';
import type { ImportedMedia, MediaItem } from './media-model';
import { useMediaDrops } from './use-media-drops';
import { useMediaLibrary } from './use-media-library';

// The card grid's columns at the window widths the layout steps at (small and
// large screens), a card row's height before it is measured, and the gap.
const TWO_COLUMNS_QUERY = '(min-width: 40rem)';
const THREE_COLUMNS_QUERY = '(min-width: 64rem)';
const CARD_ROW_PX = 320;
const CARD_GAP_PX = 16;
const mediaKey = (item: MediaItem) => item.id;

function subscribeToWidth(onChange: () => void): () => void {
  const queries = [TWO_COLUMNS_QUERY, THREE_COLUMNS_QUERY].map((query) => window.matchMedia(query));
  for (const query of queries) query.addEventListener('change', onChange);
  return () => {
    for (const query of queries) query.removeEventListener('change', onChange);
  };
}

function cardColumns(): number {
  if (window.matchMedia(THREE_COLUMNS_QUERY).matches) return 3;
  return window.matchMedia(TWO_COLUMNS_QUERY).matches ? 2 : 1;
}

function useCardColumns(): number {
  return useSyncExternalStore(subscribeToWidth, cardColumns, () => 1);
}

function messageOf(thrown: unknown, fallback: string): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  if (typeof thrown === 'string' && thrown !== '') return thrown;
  return fallback;
}

function UploadButton({ busy, onClick }: { busy: boolean; onClick: () => void }) {
  return (
    <Button pending={busy} onClick={onClick}>
      <UploadIcon aria-hidden />
      Upload media
    </Button>
  );
}

export function MediaPage() {
  const { media } = useRepositories();
  const library = useMediaLibrary(media);
  const { importMediaList, remove } = library;
  const [picking, setPicking] = useState(false);

  const importAnswers = useCallback(
    async (imported: readonly ImportedMedia[]) => {
      if (imported.length === 0) return;
      try {
        await importMediaList(imported);
      } catch (thrown) {
        showActionError(messageOf(thrown, 'Could not save media.'));
      }
    },
    [importMediaList],
  );

  const upload = useCallback(async () => {
    setPicking(true);
    try {
      await importAnswers(await pickAndImportMediaFiles());
    } catch (thrown) {
      showActionError(messageOf(thrown, 'Could not import media.'));
    } finally {
      setPicking(false);
    }
  }, [importAnswers]);

  const dropped = useCallback(() => {
    importDroppedMediaFiles().then(importAnswers, (thrown: unknown) =>
      showActionError(messageOf(thrown, 'Could not import media.')),
    );
  }, [importAnswers]);
  useMediaDrops(dropped);

  const deleteItem = useCallback(
    (item: MediaItem) => {
      remove(item.id).catch((thrown: unknown) =>
        showActionError(messageOf(thrown, 'Could not delete media.')),
      );
    },
    [remove],
  );

  const startUpload = () => void upload();
  const columns = useCardColumns();

  return (
    <section data-screen="MediaPage" className="flex flex-col gap-6 p-6">
      <LibraryHeader
        title="Media"
        description="Images, video, and background audio for your programs."
      />
      <LibrarySectionTabs active="media" counts={{ media: library.items.length }} />
      <div>
        <UploadButton busy={picking} onClick={startUpload} />
      </div>
      {library.items.length === 0 ? (
        library.loading ? (
          <p role="status" className="text-sm text-muted-foreground">
            Loading media…
          </p>
        ) : (
          <div className="flex flex-col items-center gap-3 rounded-lg border border-dashed p-10 text-center">
            <MediaKindGlyph kind="image" className="size-8 text-muted-foreground" />
            <h2 className="font-medium">No media yet</h2>
            <p className="text-sm text-muted-foreground">
              Upload images, video, or background audio from this computer.
            </p>
            <UploadButton busy={picking} onClick={startUpload} />
          </div>
        )
      ) : (
        <VirtualList
          label="Media"
          items={library.items}
          itemKey={mediaKey}
          estimateRowPx={CARD_ROW_PX}
          gapPx={CARD_GAP_PX}
          columns={columns}
          renderRow={(item, rowProps) => (
            <MediaCard key={item.id} item={item} rowProps={rowProps} onDelete={deleteItem} />
          )}
        />
      )}
    </section>
  );
}
