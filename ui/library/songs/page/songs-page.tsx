// The route /app/songs: the song library of this computer, with the online
// lyrics lookup, search, filters, sort, and the new-song and edit dialogs.
import { MusicIcon, PlusIcon, SearchXIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useRepositories } from '../../repositories';
import { Button } from '../../../core/kit';
import type { Song } from '../song-repository';
import type { CachedSong } from '../../library-cache';
import { VirtualList } from '../../../core/virtual-list';
import { SongSearchField } from '../../../core/search/song-search-field';
import { useWideLayout } from '../../../core/layout/use-wide-layout';
import { EmptyState } from '../../shared/empty-state';
import { FilterChip } from '../../shared/filter-chip';
import { LibraryHeader } from '../../shared/library-header';
import { LibrarySectionTabs } from '../../shared/library-section-tabs';
import { LibrarySortMenu } from '../../shared/library-sort-menu';
import {
  clearSongDraft,
  parseArtist,
  parseBpm,
  parseLyrics,
  parseSongTitle,
  parseTempo,
  songWithDraft,
  type NewSongSeed,
  type SongFormValues,
} from '../editor';
import { isLyricsMatch, LyricsLookup } from '../lookup';
import { SongRow } from './song-row';
import { EditSongDialog, NewSongDialog } from './song-dialogs';
import {
  deleteSongQuestion,
  searchNeedle,
  shownSongs,
  SONG_SORT_OPTIONS,
  type SongFilter,
  type SongSort,
} from './songs-model';
import { useSongsLibrary } from './use-songs-library';
import { useLyricHits } from './use-lyric-hits';

export const SONGS_SEARCH_ID = 'desktop-songs-search';

// A row's drawn height before it is measured, and the space between rows.
const DESKTOP_ROW_PX = 62;
const PHONE_ROW_PX = 62;
const ROW_GAP_PX = 8;
const songKey = (song: CachedSong) => song.id;

function messageOf(thrown: unknown, fallback: string): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  if (typeof thrown === 'string' && thrown !== '') return thrown;
  return fallback;
}

/**
 * The typed fields as stored; throws the sentence to show. The repository writes an
 * edit as it comes, so the song rules are applied here, as the song functions do.
 */
function convertedFields(values: SongFormValues) {
  return {
    title: parseSongTitle(values.title),
    lyrics: parseLyrics(values.lyrics),
    artist: parseArtist(values.artist),
    tempo: parseTempo(values.tempo),
    bpm: parseBpm(values.bpm),
  };
}

export function SongsPage() {
  const repositories = useRepositories();
  const library = useSongsLibrary(repositories);
  const wide = useWideLayout();
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<SongFilter>('all');
  const [sort, setSort] = useState<SongSort>('recent');
  const [newSeed, setNewSeed] = useState<NewSongSeed | null>(null);
  const [editing, setEditing] = useState<Song | null>(null);
  const [saving, setSaving] = useState(false);
  const [formError, setFormError] = useState<string | null>(null);

  const { songs: listed, wholeSong } = library;
  const needle = searchNeedle(search);
  // Held songs matter to a search only; without one, reading rows whole as they
  // are drawn does not recompute the list.
  const heldSong = needle === '' ? null : wholeSong;
  const lyricHits = useLyricHits(repositories.songs, needle, listed);
  const shown = useMemo(
    () =>
      shownSongs(
        listed,
        needle,
        lyricHits,
        (song) => heldSong?.(song)?.lyrics ?? null,
        filter,
        sort,
      ),
    [listed, heldSong, needle, lyricHits, filter, sort],
  );
  // Until the whole list is in, only the first screenful of the newest-first list
  // is known: any other view of the library waits for the rest.
  const partialView = needle !== '' || filter !== 'all' || sort !== 'recent';
  const waiting = library.loading || (!library.complete && partialView);

  const openNew = (seed: NewSongSeed) => {
    setFormError(null);
    setNewSeed(seed);
  };
  const closeNew = () => {
    setNewSeed(null);
    setFormError(null);
  };
  const openEdit = (song: CachedSong) => {
    setFormError(null);
    const whole = library.wholeSong(song);
    if (whole !== null) {
      setEditing(songWithDraft(whole).song);
      return;
    }
    // A row clicked before its song was read: read it now, then open.
    repositories.songs.get(song.id).then(
      (read) => {
        if (read !== null) setEditing(songWithDraft(read).song);
      },
      () => {},
    );
  };
  const closeEdit = () => {
    setEditing(null);
    setFormError(null);
  };

  const submitNew = async (values: SongFormValues) => {
    setSaving(true);
    setFormError(null);
    try {
      await library.create({
        themeId: values.themeId ?? null,
        ...convertedFields(values),
      });
      setNewSeed(null);
    } catch (thrown) {
      setFormError(messageOf(thrown, 'Could not save song.'));
    } finally {
      setSaving(false);
    }
  };

  const submitEdit = async (song: Song, values: SongFormValues) => {
    setSaving(true);
    setFormError(null);
    try {
      await library.update(song.id, {
        themeId: values.themeId ?? null,
        ...convertedFields(values),
      });
      clearSongDraft(song.id);
      setEditing(null);
    } catch (thrown) {
      setFormError(messageOf(thrown, 'Could not save changes.'));
    } finally {
      setSaving(false);
    }
  };

  const deleteSong = async (song: CachedSong) => {
    // Unknown use is not a reason to refuse the delete: it is asked without the count.
    const used = await repositories.songs.countProgramsUsing(song.id).catch(() => 0);
    if (!window.confirm(deleteSongQuestion(song.title, used))) return;
    // A failed delete leaves the page as it was.
    library.remove(song.id).catch(() => {});
  };

  const newSongButton = (
    <Button onClick={() => openNew({})}>
      <PlusIcon aria-hidden />
      New song
    </Button>
  );

  let body;
  if (waiting) {
    body = (
      <p role="status" className="text-sm text-muted-foreground">
        Loading songs…
      </p>
    );
  } else if (library.total === 0) {
    body = (
      <EmptyState
        icon={MusicIcon}
        title="No songs yet"
        description="Search for lyrics online or paste them manually."
        actions={newSongButton}
      />
    );
  } else if (shown.length === 0) {
    body = (
      <EmptyState
        icon={SearchXIcon}
        title="No results"
        description="Try a different search."
        actions={
          <Button variant="outline" onClick={() => setSearch('')}>
            Clear search
          </Button>
        }
      />
    );
  } else {
    body = (
      <VirtualList
        label="Songs"
        items={shown}
        setSize={library.complete ? undefined : library.total}
        itemKey={songKey}
        estimateRowPx={wide ? DESKTOP_ROW_PX : PHONE_ROW_PX}
        gapPx={ROW_GAP_PX}
        onRowsDrawn={library.readRows}
        renderRow={(song, rowProps) => (
          <SongRow
            key={song.id}
            song={song}
            whole={library.wholeSong(song)}
            layout={wide ? 'desktop' : 'phone'}
            disabled={saving}
            rowProps={rowProps}
            onEdit={openEdit}
            onDelete={(song) => void deleteSong(song)}
          />
        )}
      />
    );
  }

  return (
    <section data-screen="SongsPage" className="flex flex-col gap-6 p-6">
      <LibraryHeader
        title="Library"
        description="Lyrics shared across programs on this computer."
        action={newSongButton}
      />
      <LibrarySectionTabs active="songs" counts={{ songs: library.total }} />
      <section aria-labelledby="songs-find-lyrics" className="flex flex-col gap-3">
        <div className="flex flex-col gap-1">
          <h2 id="songs-find-lyrics" className="font-medium">
            Find lyrics online
          </h2>
          <p className="text-sm text-muted-foreground">
            Search by title or artist, then save to this computer. Same lookup as the web app.
          </p>
        </div>
        <LyricsLookup
          disabled={saving}
          onUse={(result) => {
            if (!isLyricsMatch(result)) return;
            openNew({ step: 1, title: result.title, artist: result.artist, lyrics: result.lyrics });
          }}
          onManual={(query) => openNew({ step: 0, title: query, manual: true })}
        />
      </section>
      <div className="flex flex-wrap items-end gap-3">
        <div className="min-w-48 flex-1">
          <SongSearchField id={SONGS_SEARCH_ID} value={search} onChange={setSearch} />
        </div>
        <FilterChip pressed={filter === 'all'} onPressedChange={() => setFilter('all')}>
          All
        </FilterChip>
        <FilterChip
          pressed={filter === 'no-tempo'}
          count={library.withoutTempo}
          onPressedChange={() => setFilter('no-tempo')}
        >
          No tempo
        </FilterChip>
        <LibrarySortMenu
          value={sort}
          options={SONG_SORT_OPTIONS}
          onChange={setSort}
          iconOnly={!wide}
        />
      </div>
      {library.loadFailed && (
        <p role="alert" className="text-sm text-destructive">
          Could not load songs.
        </p>
      )}
      {body}
      <NewSongDialog
        seed={newSeed}
        themes={library.themes}
        pending={saving}
        error={formError}
        onClose={closeNew}
        onSubmit={(values) => void submitNew(values)}
      />
      <EditSongDialog
        song={editing}
        themes={library.themes}
        pending={saving}
        error={formError}
        onClose={closeEdit}
        onSubmit={(values) => {
          if (editing !== null) void submitEdit(editing, values);
        }}
      />
    </section>
  );
}
