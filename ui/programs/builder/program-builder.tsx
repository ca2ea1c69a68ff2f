// The setlist builder of one program: header, setlist and library panel
// side by side from 1024 px (one at a time below), each setlist row wired to
// its actions. The changes live in use-setlist-actions.ts and
// use-library-creation.ts, the dialogs and notices in builder-dialogs.tsx.
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from 'react';
import { ResizableColumns } from '../../core/layout/resizable-columns';
import { useWideLayout } from '../../core/layout/use-wide-layout';
import type { AddMediaControl } from '../../library/media/add-media-button';
import { LookOverrideControls } from '../../library/look-override/look-override-controls';
import { SegmentedTabs } from '../list/widgets';
import { setlistSongCount, type ProgramItem } from '../repository/program-records';
import type { MediaItem } from '../../library/media/media-repository';
import type { SongSummary } from '../../library/songs/song-repository';
import {
  countLine,
  defaultSetlistTheme,
  isHidden,
  planMove,
  setlistSummary,
  type DragPayload,
} from './builder-model';
import { useRepositories } from '../repositories';
import type { BuilderFunctions } from './builder-functions';
import { BuilderDialogs, BuilderNotices } from './builder-dialogs';
import { BulkSelectionBar } from './bulk-selection-bar';
import { LibraryAddPanel } from './library-add-panel';
import { ProgramBuilderHeader, RunServiceButton } from './program-builder-header';
import { SetlistEntryRow, type SetlistRowActions } from './setlist-entry-row';
import { PendingChange } from './pending-change';
import { SetlistPanel, startDrag, type SetlistDragging } from './setlist-panel';
import { deckEditorHash, useLibraryCreation } from './use-library-creation';
import { useProgramBuilder, type BuilderData } from './use-program-builder';
import { useSetlistActions } from './use-setlist-actions';
import { useMediaQuery } from './use-media-query';

/** Room for a setlist row to name its song's theme. */
const WIDE_TITLE_QUERY = '(min-width: 1280px)';

export function ProgramBuilder({
  data,
  functions,
}: {
  data: BuilderData;
  functions: BuilderFunctions;
}) {
  const repositories = useRepositories();
  const readAllSongs = useCallback(() => repositories.songs.listSummaries(), [repositories]);
  const state = useProgramBuilder(data, readAllSongs);
  const { program, pending } = state;
  const programId = program.id;
  const wide = useWideLayout();
  const wideTitle = useMediaQuery(WIDE_TITLE_QUERY);
  const busy = pending !== null;

  const [lookOpen, setLookOpen] = useState(false);
  const [view, setView] = useState<'setlist' | 'library'>('setlist');
  const actions = useSetlistActions(state, functions, () => !wide && view === 'library');
  const creation = useLibraryCreation(state, functions);
  const addMedia = useRef<AddMediaControl>(null);
  const dragging = useRef<SetlistDragging>({ payload: null });

  const items = program.items;
  const { visible, selectedVisible } = actions;
  const hiddenSelected = items.filter(
    (item) => state.selected.has(item.entryId) && isHidden(item, state.tagFilter),
  ).length;
  const defaultTheme = defaultSetlistTheme(items);
  const line = countLine(items);
  // Kept while the setlist holds the same things, so a move or a tag leaves the
  // library panel as it is.
  const inSetlistKey = items
    .map((item) => item.cue.id)
    .sort()
    .join('\n');
  const inSetlist = useMemo(
    () => new Set(inSetlistKey === '' ? [] : inSetlistKey.split('\n')),
    [inSetlistKey],
  );

  const setlistSongs = setlistSongCount(items);
  const songsPending = useMemo(
    () => (state.songTotal === null ? null : { total: state.songTotal, inSetlist: setlistSongs }),
    [state.songTotal, setlistSongs],
  );

  const endDrag = () => {
    dragging.current.payload = null;
  };
  const beginDrag = (payload: DragPayload, event: DragEvent<HTMLElement>) => {
    if (busy) {
      event.preventDefault();
      return;
    }
    startDrag(dragging.current, payload, event);
  };

  // The rows and the library panel get one set of callbacks for the builder's
  // life, which reach the page as it is at the press: a change then draws the
  // rows it touched, not every row and the library beside them.
  const latest = useRef({ actions, creation, state, beginDrag, endDrag });
  useLayoutEffect(() => {
    latest.current = { actions, creation, state, beginDrag, endDrag };
  });
  const rowActions = useMemo<SetlistRowActions>(
    () => ({
      move: (item, direction) => latest.current.actions.move(item, direction),
      remove: (item) => latest.current.actions.removeOne(item),
      edit: (item) => {
        if (item.song !== null) latest.current.creation.openEditSong(item.song);
        else if (item.slideDeckId !== null)
          window.location.hash = deckEditorHash(item.slideDeckId, programId);
      },
      backgroundAudio: (item) => latest.current.actions.openAudio(item),
      tag: (item) =>
        latest.current.actions.openTag({ entryIds: [item.entryId], tag: item.tag, bulk: false }),
      changeTheme: (songId, themeId) => latest.current.actions.changeSongTheme(songId, themeId),
      setExpanded: (entryId, open) => latest.current.state.setExpanded(open ? entryId : null),
      setSelected: (entryId, on) => latest.current.state.toggleSelected(entryId, on),
      dragStart: (item, event) =>
        latest.current.beginDrag({ kind: 'setlist', entryId: item.entryId }, event),
      dragEnd: () => latest.current.endDrag(),
    }),
    [programId],
  );
  const libraryActions = useMemo(
    () => ({
      addSong: (song: SongSummary) => latest.current.actions.addSong(song),
      addMedia: (item: MediaItem) => latest.current.actions.addMediaItem(item),
      newActions: {
        onNewSong: () => latest.current.creation.openNewSong(),
        onUploadMedia: () => addMedia.current?.open(),
        onAddSlides: () => latest.current.creation.setNewDeckOpen(true),
      },
      songDragStart: (song: SongSummary, event: DragEvent<HTMLLIElement>) =>
        latest.current.beginDrag({ kind: 'library', songId: song.id }, event),
      dragEnd: () => latest.current.endDrag(),
    }),
    [],
  );

  const renderRow = (item: ProgramItem, place: number) => (
    <SetlistEntryRow
      key={item.entryId}
      item={item}
      place={place}
      wide={wide}
      canMoveUp={planMove(items, item.entryId, 'up', state.tagFilter) !== null}
      canMoveDown={planMove(items, item.entryId, 'down', state.tagFilter) !== null}
      themes={state.themes}
      defaultThemeId={defaultTheme}
      wideTitle={wideTitle}
      expanded={state.expanded === item.entryId}
      selectMode={state.selectMode}
      selected={state.selected.has(item.entryId)}
      draggable={wide}
      actions={rowActions}
    />
  );

  const selectionBar = (
    <BulkSelectionBar
      visibleCount={visible.length}
      selectedCount={state.selected.size}
      removableCount={selectedVisible.length}
      hiddenSelectedCount={hiddenSelected}
      disabled={busy}
      onToggleAll={actions.toggleAllVisible}
      onTag={() => {
        if (state.selected.size === 0) {
          state.setError('Select at least one entry');
          return;
        }
        actions.openTag({ entryIds: [...state.selected], tag: null, bulk: true });
      }}
      onClearTags={actions.clearSelectedTags}
      onRemove={actions.openRemove}
      onDone={() => state.setSelectMode(false)}
    />
  );

  const openUpload = () => addMedia.current?.open();

  const header = (
    <ProgramBuilderHeader
      program={program}
      compact={!wide}
      disabled={busy}
      countLine={line}
      summary={setlistSummary(items)}
      lookOpen={lookOpen}
      onLookOpenChange={setLookOpen}
      onRename={actions.rename}
      onSchedule={actions.schedule}
    />
  );

  const errorAndLook = (
    <>
      {state.error !== '' && (
        <p role="alert" className="px-4 pt-3 text-sm text-destructive">
          {state.error}
        </p>
      )}
      {lookOpen && (
        <div className="px-4 pt-3">
          <LookOverrideControls
            override={program.lookOverride}
            themes={state.themes}
            pending={pending === 'override'}
            disabled={busy}
            onChange={actions.changeLook}
          />
        </div>
      )}
    </>
  );

  const setlist = (
    <SetlistPanel
      items={items}
      filter={state.tagFilter}
      onFilterChange={state.setTagFilter}
      selectMode={state.selectMode}
      onSelectModeChange={state.setSelectMode}
      selectionBar={wide ? selectionBar : null}
      drop={{
        enabled: wide && !busy,
        take: () => {
          const payload = dragging.current.payload;
          dragging.current.payload = null;
          return payload;
        },
        peekKind: () => dragging.current.payload?.kind ?? null,
      }}
      onDropPayload={actions.onDropPayload}
      renderRow={renderRow}
      countLine={line}
      onNewSong={creation.openNewSong}
      onUploadMedia={openUpload}
    />
  );

  const library = (
    <LibraryAddPanel
      songs={state.songs}
      songsPending={songsPending}
      onNeedAllSongs={state.needAllSongs}
      songSearch={repositories.songs}
      media={state.media}
      inSetlist={inSetlist}
      wide={wide}
      onAddSong={libraryActions.addSong}
      onAddMedia={libraryActions.addMedia}
      newActions={libraryActions.newActions}
      onSongDragStart={libraryActions.songDragStart}
      onDragEnd={libraryActions.dragEnd}
    />
  );

  return (
    <PendingChange.Provider value={pending}>
      <div data-screen="ProgramBuilderPage" className="flex h-full min-h-0 flex-col">
        <p role="status" className="sr-only">
          {actions.announcement}
        </p>
        {wide ? (
          <ResizableColumns
            id="program-builder"
            layout="desktop"
            leftDefault="56%"
            leftMin="35%"
            leftMax="72%"
            className="min-h-0 flex-1"
            left={
              <section aria-label="Setlist" className="flex h-full flex-col overflow-y-auto">
                {header}
                {errorAndLook}
                {setlist}
              </section>
            }
            right={library}
          />
        ) : (
          <section aria-label="Setlist builder" className="flex min-h-0 flex-1 flex-col">
            {header}
            <div className="px-4 pt-3">
              <SegmentedTabs
                idPrefix="builder-view"
                label="Setlist or library"
                value={view}
                onChange={setView}
                tabs={[
                  { value: 'setlist', label: 'Setlist', count: items.length },
                  { value: 'library', label: 'Add from library' },
                ]}
              />
            </div>
            {errorAndLook}
            <div
              role="tabpanel"
              id={`builder-view-panel-${view}`}
              aria-labelledby={`builder-view-tab-${view}`}
              className="min-h-0 flex-1 overflow-y-auto"
            >
              {view === 'setlist' ? setlist : library}
            </div>
            <footer className="border-t p-3">
              {view === 'setlist' && state.selectMode ? (
                selectionBar
              ) : (
                <RunServiceButton
                  programId={programId}
                  empty={items.length === 0}
                  className="w-full"
                />
              )}
            </footer>
          </section>
        )}
        <BuilderNotices state={state} actions={actions} onViewSetlist={() => setView('setlist')} />
        <BuilderDialogs state={state} actions={actions} creation={creation} addMedia={addMedia} />
      </div>
    </PendingChange.Provider>
  );
}
