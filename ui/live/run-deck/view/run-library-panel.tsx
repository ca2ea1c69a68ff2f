// The library part of the in-run "Add to program" sheet: the songs the program does not
// hold yet, searched (their rows hold no lyrics: lyric hits come from the library's
// index), then its images and videos, each with its own "Add". The sheet
// adds nothing else (no slide decks, no menu of new things): its "New song" button sits
// above this list.
import { useMemo, useState } from 'react';
import { Button } from '../../../core/kit';
import { useCachedQuery } from '../../../core/cache';
import { VirtualList } from '../../../core/virtual-list';
import { SongSearchField } from '../../../core/search/song-search-field';
import type { MediaItem } from '../../../library/media/media-repository';
import { useLyricHits } from '../../../library/songs/page/use-lyric-hits';
import { slideCountText } from '../../../programs/builder/builder-model';
import { filterByTitle, mediaKindLabel } from '../../../programs/list/title-filter';
import { LibraryAddRow, type EntryKind } from '../../../programs/list/widgets';
import type { RunDeckViewModel } from '../use-run-deck';
import { runLibraryKey } from '../use-run-deck';
import { runLibrarySongsLeft } from '../run-library-songs';

const ROW_ESTIMATE_PX = 52;
const ROW_GAP_PX = 4;

export const RUN_LIBRARY_EMPTY = 'No songs in the library yet. Use New song to create one.';
export const RUN_LIBRARY_NO_MATCH = 'No songs match that search.';
export const RUN_LIBRARY_ALL_IN = 'Every library song is already in this program.';

// One key function for the lists' lifetime: a new one would make the list walk
// every row again on each draw.
const idOf = (row: { id: string }) => row.id;

function songsEmptyText(query: string, librarySongs: number): string {
  if (librarySongs === 0) return RUN_LIBRARY_EMPTY;
  return query.trim() !== '' ? RUN_LIBRARY_NO_MATCH : RUN_LIBRARY_ALL_IN;
}

function mediaMeta(item: MediaItem): string {
  const label = mediaKindLabel(item.kind);
  return item.slideCount > 0 ? `${label} · ${slideCountText(item.slideCount)}` : label;
}

function iconKind(kind: string): EntryKind {
  return kind === 'video' || kind === 'audio' ? kind : 'image';
}

function AddButton({
  title,
  pending,
  disabled,
  onAdd,
}: {
  title: string;
  pending: boolean;
  disabled: boolean;
  onAdd: () => void;
}) {
  return (
    <Button
      variant="outline"
      size="sm"
      pending={pending}
      disabled={disabled}
      aria-label={`Add ${title}`}
      onClick={onAdd}
    >
      Add
    </Button>
  );
}

export function RunLibraryPanel({ deck }: { deck: RunDeckViewModel }) {
  const library = useCachedQuery(() => deck.runLibrary(), runLibraryKey());
  const [query, setQuery] = useState('');
  const lyricHits = useLyricHits(deck.songSearch, query.trim().toLowerCase(), library.data);
  // The deck draws again on every step and status change; the lists are worked out
  // again only when the library, the program or the search changes, so those draws
  // neither filter thousands of songs nor hand the list new rows. The index's answer
  // to a key works out the songs again, not the media.
  const { entries } = deck;
  const inProgram = useMemo(() => new Set(entries.map((item) => item.song.id)), [entries]);
  const mediaLeft = useMemo(
    () =>
      library.data === null
        ? null
        : filterByTitle(
            library.data.media.filter((item) => item.kind !== 'slides' && !inProgram.has(item.id)),
            query,
          ),
    [library.data, inProgram, query],
  );
  const songsLeft = useMemo(
    () =>
      library.data === null
        ? null
        : runLibrarySongsLeft(library.data.songs, inProgram, query, lyricHits),
    [library.data, inProgram, query, lyricHits],
  );
  if (library.data === null || songsLeft === null || mediaLeft === null) {
    return library.error !== '' ? (
      <div role="alert" className="flex flex-col items-start gap-2 text-sm">
        <p className="text-destructive">{library.error}</p>
        <Button variant="outline" size="sm" onClick={() => library.retry()}>
          Try again
        </Button>
      </div>
    ) : (
      <p className="text-sm text-muted-foreground">Loading library</p>
    );
  }
  const librarySongs = library.data.songs.length;
  const { busy, pendingKey } = deck.setlist;
  return (
    <section aria-label="Library" className="flex flex-col gap-3">
      {librarySongs > 0 && (
        <SongSearchField id="run-library-search" value={query} onChange={setQuery} labelHidden />
      )}
      {songsLeft.length === 0 ? (
        <p className="text-sm text-muted-foreground">{songsEmptyText(query, librarySongs)}</p>
      ) : (
        // Only the rows in view of the sheet's scroll box are drawn: a library of
        // thousands of songs opens as fast as a screenful.
        <VirtualList
          label="Songs"
          items={songsLeft}
          itemKey={idOf}
          estimateRowPx={ROW_ESTIMATE_PX}
          gapPx={ROW_GAP_PX}
          renderRow={(song, rowProps) => (
            <LibraryAddRow
              key={song.id}
              rowProps={rowProps}
              kind="song"
              title={song.title}
              meta={slideCountText(song.slideCount)}
            >
              <AddButton
                title={song.title}
                pending={pendingKey === `add:${song.id}`}
                disabled={busy}
                onAdd={() => void deck.setlist.addSong(song.id)}
              />
            </LibraryAddRow>
          )}
        />
      )}
      {mediaLeft.length > 0 && (
        // A library holds thousands of pictures: like the songs, only the media rows
        // in view are drawn, so neither the open nor a key of the search lays out
        // every one.
        <VirtualList
          label="Media"
          items={mediaLeft}
          itemKey={idOf}
          estimateRowPx={ROW_ESTIMATE_PX}
          gapPx={ROW_GAP_PX}
          renderRow={(item, rowProps) => (
            <LibraryAddRow
              key={item.id}
              rowProps={rowProps}
              kind={iconKind(item.kind)}
              title={item.title}
              meta={mediaMeta(item)}
            >
              <AddButton
                title={item.title}
                pending={pendingKey === `add-media:${item.id}`}
                disabled={busy}
                onAdd={() =>
                  void deck.setlist.addMedia(item.id).then((added) => {
                    if (added) deck.setPanel('add', false);
                  })
                }
              />
            </LibraryAddRow>
          )}
        />
      )}
    </section>
  );
}
