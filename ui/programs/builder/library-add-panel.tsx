// "Add to setlist": the library's songs, media and slide decks that are not
// in the setlist yet, searched and split into tabs, each row with a "+" and
// song rows draggable onto the setlist. The builder uses it (the run deck's
// "Add to program" sheet shares only its row); adding is the caller's. The song
// rows hold no lyrics: titles and artists match at once, and the library's search
// index brings the songs whose lyrics match.
import { FilePlus2Icon, MusicIcon, UploadIcon } from 'lucide-react';
import { memo, useMemo, useState, type DragEvent } from 'react';
import { cn, LoadingList } from '../../core/kit';
import { VirtualList } from '../../core/virtual-list';
import type { MediaItem } from '../../library/media/media-repository';
import type { SongRepository, SongSummary } from '../../library/songs/song-repository';
import { useLyricHits } from '../../library/songs/page/use-lyric-hits';
import { SongSearchField } from '../../core/search/song-search-field';
import { mediaKindLabel } from '../../library/media/media-model';
import { filterByTitle } from '../list/title-filter';
import {
  LibraryAddRow,
  NewActionsMenu,
  RoundAddButton,
  SegmentedTabs,
  type EntryKind,
  type NewAction,
} from '../list/widgets';
import { librarySongMatches, slideCountText, songMetaText } from './builder-model';
import { useChangeRunning, usePendingChange } from './pending-change';

export type LibraryTab = 'songs' | 'media' | 'slides';

export interface LibraryNewActions {
  onNewSong?: () => void;
  onUploadMedia?: () => void;
  onAddSlides?: () => void;
}

/** While the panel holds only the first songs of the list: what the whole list holds. */
export interface PendingSongs {
  /** Live songs in the library. */
  total: number;
  /** Of those, the ones the setlist holds. */
  inSetlist: number;
}

export interface LibraryAddPanelProps {
  /** The library's songs, or its first ones while `songsPending` is given. */
  songs: readonly SongSummary[];
  songsPending?: PendingSongs | null;
  /** Asks for the whole list while `songsPending` is given: a search or a scroll needs it. */
  onNeedAllSongs?: () => void;
  /** The library's search, which matches lyrics too. */
  songSearch: Pick<SongRepository, 'searchRows'>;
  /** Media items and slide decks (kind "slides") together. */
  media: readonly MediaItem[];
  /** Cue ids of what the setlist already holds; those rows are left out. */
  inSetlist: ReadonlySet<string>;
  wide: boolean;
  onAddSong: (song: SongSummary) => void;
  onAddMedia: (item: MediaItem) => void;
  newActions?: LibraryNewActions;
  /** Given only where songs may be dragged onto a setlist. */
  onSongDragStart?: (song: SongSummary, event: DragEvent<HTMLLIElement>) => void;
  onDragEnd?: () => void;
  className?: string;
}

const NOUNS: Readonly<Record<LibraryTab, string>> = {
  songs: 'song',
  media: 'media item',
  slides: 'slide deck',
};

const EMPTY_LIBRARY: Readonly<Record<LibraryTab, string>> = {
  songs: 'No songs in the library yet. Use New to create one.',
  media: 'No media in the library yet. Use New to upload some.',
  slides: 'No slide decks yet. Use New to add slides.',
};

function emptyText(tab: LibraryTab, query: string, total: number): string {
  const noun = NOUNS[tab];
  if (query.trim() !== '') return `No ${noun}s match “${query}”.`;
  if (total > 0) return `Every ${noun} is already in the setlist.`;
  return EMPTY_LIBRARY[tab];
}

function hiddenNote(tab: LibraryTab, count: number): string {
  const noun = count === 1 ? NOUNS[tab] : `${NOUNS[tab]}s`;
  return `${count} ${noun} already in this setlist ${count === 1 ? 'is' : 'are'} hidden.`;
}

function mediaMeta(item: MediaItem): string {
  if (item.kind === 'audio') return 'Audio';
  return `${mediaKindLabel(item.kind)} · ${slideCountText(item.slideCount)}`;
}

function libraryIconKind(kind: string): EntryKind {
  return kind === 'slides' || kind === 'video' || kind === 'audio' ? kind : 'image';
}

const ROW_ESTIMATE_PX = 64;
const ROW_GAP_PX = 4;

/**
 * The "+" of one row: off while any change runs, with a spinner while its own add
 * does. Read from the change under way here, so an add draws these buttons and
 * not the panel.
 */
function RowAddButton({
  label,
  addKey,
  onAdd,
}: {
  label: string;
  addKey: string;
  onAdd: () => void;
}) {
  const pending = usePendingChange();
  return (
    <RoundAddButton
      label={label}
      pending={pending === addKey}
      disabled={pending !== null}
      onClick={onAdd}
    />
  );
}

function NewMenu({ actions }: { actions: NewAction[] }) {
  const running = useChangeRunning();
  return <NewActionsMenu actions={actions} label="New" disabled={running} />;
}

// Drawn again only when its own props change, which the builder keeps for as long
// as the library and what the setlist holds stay the same.
export const LibraryAddPanel = memo(function LibraryAddPanel(props: LibraryAddPanelProps) {
  const { wide, inSetlist } = props;
  const [tab, setTab] = useState<LibraryTab>('songs');
  const [query, setQuery] = useState('');
  const lyricHits = useLyricHits(props.songSearch, query.trim().toLowerCase(), props.songs);

  const pendingSongs = props.songsPending ?? null;
  // Until the whole list is in, a search of the songs waits for it: the first
  // songs alone would give too few matches and a wrong count.
  const songsWaiting = pendingSongs !== null && query.trim() !== '';
  const needAllSongs = pendingSongs === null ? undefined : props.onNeedAllSongs;
  // Worked out in steps, each again only when what it reads changes: a key works out
  // the songs twice (its title and artist matches, then with the index's answer), and
  // neither the songs left nor the media lists are worked out again for the answer.
  const songsLeft = useMemo(
    () => props.songs.filter((song) => !inSetlist.has(song.id)),
    [props.songs, inSetlist],
  );
  const mediaLists = useMemo(() => {
    const decks = props.media.filter((item) => item.kind === 'slides');
    const files = props.media.filter((item) => item.kind !== 'slides');
    const filesLeft = files.filter((item) => !inSetlist.has(item.id));
    const decksLeft = decks.filter((item) => !inSetlist.has(item.id));
    return {
      media: { all: files.length, left: filesLeft.length, shown: filterByTitle(filesLeft, query) },
      slides: {
        all: decks.length,
        left: decksLeft.length,
        shown: filterByTitle(decksLeft, query),
      },
    };
  }, [props.media, inSetlist, query]);
  const shownSongs = useMemo(
    () => (songsWaiting ? [] : librarySongMatches(songsLeft, query, lyricHits)),
    [songsLeft, query, lyricHits, songsWaiting],
  );
  const lists = useMemo(
    () => ({
      songs:
        pendingSongs === null
          ? { all: props.songs.length, left: songsLeft.length, shown: shownSongs }
          : {
              all: pendingSongs.total,
              left: pendingSongs.total - pendingSongs.inSetlist,
              shown: shownSongs,
            },
      ...mediaLists,
    }),
    [props.songs.length, songsLeft.length, shownSongs, pendingSongs, mediaLists],
  );
  // The songs tab counts the whole list's songs left while only its first are held.
  const songsCount = songsWaiting
    ? undefined
    : pendingSongs !== null && query.trim() === ''
      ? lists.songs.left
      : lists.songs.shown.length;

  const actions: NewAction[] = [];
  const { onNewSong, onUploadMedia, onAddSlides } = props.newActions ?? {};
  if (onNewSong)
    actions.push({ key: 'song', label: 'New song', icon: MusicIcon, onSelect: onNewSong });
  if (onUploadMedia)
    actions.push({
      key: 'media',
      label: 'Upload media',
      icon: UploadIcon,
      onSelect: onUploadMedia,
    });
  if (onAddSlides)
    actions.push({
      key: 'slides',
      label: 'Add slides',
      icon: FilePlus2Icon,
      onSelect: onAddSlides,
    });
  const menu = actions.length > 0 ? <NewMenu actions={actions} /> : null;

  const current = lists[tab];
  const hiddenCount = current.all - current.left;
  const waiting = tab === 'songs' && songsWaiting;
  const draggable = wide && props.onSongDragStart !== undefined;

  return (
    <section
      aria-label="Add to setlist"
      className={cn('flex h-full min-h-0 flex-col gap-3 bg-[#121212] p-4', props.className)}
    >
      {wide ? (
        <div className="flex items-center justify-between gap-2">
          <h2 className="font-display text-lg font-semibold">Add to setlist</h2>
          {menu}
        </div>
      ) : null}
      <div className="flex items-end gap-2">
        <div className="min-w-0 flex-1" onFocus={needAllSongs}>
          <SongSearchField
            id="program-library-search"
            value={query}
            onChange={(value) => {
              needAllSongs?.();
              setQuery(value);
            }}
            labelHidden
            placeholder="Search title, artist or lyric line"
          />
        </div>
        {!wide && menu}
      </div>
      <SegmentedTabs
        idPrefix="add-library"
        label="Library type"
        value={tab}
        onChange={setTab}
        tabs={[
          { value: 'songs', label: 'Songs', count: songsCount },
          { value: 'media', label: 'Media', count: lists.media.shown.length },
          { value: 'slides', label: 'Slides', count: lists.slides.shown.length },
        ]}
      />
      <p className="text-xs text-muted-foreground">
        {wide && tab === 'songs'
          ? 'Tap + to add, or drag a song onto the setlist.'
          : 'Tap + to add to the setlist.'}
      </p>
      <div
        role="tabpanel"
        id={`add-library-panel-${tab}`}
        aria-labelledby={`add-library-tab-${tab}`}
        className="min-h-0 flex-1 overflow-y-auto"
        onScroll={needAllSongs}
      >
        {waiting ? (
          <LoadingList label="Loading songs" className="p-1" />
        ) : current.shown.length === 0 ? (
          <p className="p-4 text-center text-sm text-muted-foreground">
            {emptyText(tab, query, current.all)}
          </p>
        ) : (
          <VirtualList<SongSummary | MediaItem>
            items={current.shown}
            setSize={tab === 'songs' && pendingSongs !== null ? current.left : undefined}
            itemKey={(item) => item.id}
            estimateRowPx={ROW_ESTIMATE_PX}
            gapPx={ROW_GAP_PX}
            renderRow={(item, rowProps) => {
              if (tab === 'songs') {
                const song = item as SongSummary;
                return (
                  <LibraryAddRow
                    key={song.id}
                    rowProps={rowProps}
                    className="min-h-16"
                    kind="song"
                    title={song.title}
                    meta={songMetaText(song)}
                    // A drag started while a change runs is refused at its start.
                    drag={
                      draggable
                        ? {
                            onStart: (event) => props.onSongDragStart?.(song, event),
                            onEnd: props.onDragEnd,
                          }
                        : undefined
                    }
                  >
                    <RowAddButton
                      label={`Add ${song.title} to setlist`}
                      addKey={`add:${song.id}`}
                      onAdd={() => props.onAddSong(song)}
                    />
                  </LibraryAddRow>
                );
              }
              const media = item as MediaItem;
              return (
                <LibraryAddRow
                  key={media.id}
                  rowProps={rowProps}
                  className="min-h-16"
                  kind={libraryIconKind(media.kind)}
                  title={media.title}
                  meta={mediaMeta(media)}
                >
                  <RowAddButton
                    label={`Add ${media.title} to setlist`}
                    addKey={`add-media:${media.id}`}
                    onAdd={() => props.onAddMedia(media)}
                  />
                </LibraryAddRow>
              );
            }}
          />
        )}
        {hiddenCount > 0 && current.shown.length > 0 && (
          <p className="p-2 text-xs text-muted-foreground">{hiddenNote(tab, hiddenCount)}</p>
        )}
      </div>
    </section>
  );
});
