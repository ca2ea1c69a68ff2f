// The setlist builder of one program: header, setlist and library panel
// side by side from 1024 px (one at a time below), and every action of the
// page. Each change goes through the program server functions; the program
// that comes back is what the page shows.
import { useMemo, useRef, useState, type DragEvent } from 'react';
import { ResizableColumns } from '../../core/layout/resizable-columns';
import { useWideLayout } from '../../core/layout/use-wide-layout';
import type { MediaItem } from '../../library/media/media-repository';
import type { Song } from '../../library/songs/song-repository';
import { AddMediaButton, type AddMediaControl } from '../../library/media/add-media-button';
import { usePptxImport } from '../../library/slides/pptx/use-pptx-import';
import { NewSlideDeckDialog } from '../../library/slides/new-slide-deck-dialog';
import type { SlideDeckItem } from '../../library/slides/slide-functions';
import type { SongFormValues } from '../../library/songs/editor';
import { LookOverrideControls } from '../../library/look-override/look-override-controls';
import type { LookOverride } from '../../library/look-override/look-override';
import { SegmentedTabs } from '../list/widgets';
import type { EntryTag, ProgramItem } from '../repository/program-records';
import { Button } from '../../core/kit';
import {
  countLine,
  defaultSetlistTheme,
  isHidden,
  planMove,
  removedNotice,
  restorableEntries,
  setlistSummary,
  type DragPayload,
  type MoveDirection,
} from './builder-model';
import type { BuilderFunctions } from './builder-functions';
import { BuilderEditSongDialog, BuilderNewSongDialog } from './builder-song-dialogs';
import { BulkSelectionBar } from './bulk-selection-bar';
import { EntryAudioDialog, type EntryAudioChoice } from './entry-audio-dialog';
import { EntryTagDialog } from './entry-tag-dialog';
import { LibraryAddPanel } from './library-add-panel';
import { ProgramBuilderHeader, RunServiceButton } from './program-builder-header';
import { RemoveEntriesDialog } from './remove-entries-dialog';
import { MOVE_CONTROL_ATTRIBUTE, SetlistEntryRow } from './setlist-entry-row';
import { SetlistPanel, startDrag, type SetlistDragging } from './setlist-panel';
import { UndoToast } from './undo-toast';
import { useProgramBuilder, type BuilderData } from './use-program-builder';

export const ADDED_NOTICE_MS = 4000;

/** The deck editor, opened from this program so it can lead back here. */
function deckEditorHash(deckId: string, programId: string): string {
  return `#/app/slides/${encodeURIComponent(deckId)}?program=${encodeURIComponent(programId)}`;
}

interface TagTarget {
  entryIds: string[];
  tag: EntryTag | null;
  bulk: boolean;
}

export function ProgramBuilder({
  data,
  functions,
}: {
  data: BuilderData;
  functions: BuilderFunctions;
}) {
  const state = useProgramBuilder(data);
  const { program, pending, run } = state;
  const programId = program.id;
  const fns = functions.programs;
  const wide = useWideLayout();
  const busy = pending !== null;

  const [lookOpen, setLookOpen] = useState(false);
  const [view, setView] = useState<'setlist' | 'library'>('setlist');
  const [announcement, setAnnouncement] = useState('');
  const [added, setAdded] = useState<string | null>(null);
  const addedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [tagTarget, setTagTarget] = useState<TagTarget | null>(null);
  const [tagError, setTagError] = useState('');
  const [removeOpen, setRemoveOpen] = useState(false);
  const [removeError, setRemoveError] = useState('');
  const [focusUndo, setFocusUndo] = useState(false);
  const [audioEntry, setAudioEntry] = useState<ProgramItem | null>(null);
  const [audioError, setAudioError] = useState('');
  const [editSong, setEditSong] = useState<Song | null>(null);
  const [editError, setEditError] = useState<string | null>(null);
  const [newSongOpen, setNewSongOpen] = useState(false);
  const [newSongError, setNewSongError] = useState<string | null>(null);
  const [newDeckOpen, setNewDeckOpen] = useState(false);
  const addMedia = useRef<AddMediaControl>(null);
  const importPptx = usePptxImport();
  const dragging = useRef<SetlistDragging>({ payload: null });

  const items = program.items;
  const visible = items.filter((item) => !isHidden(item, state.tagFilter));
  const selectedVisible = visible.filter((item) => state.selected.has(item.entryId));
  const hiddenSelected = items.filter(
    (item) => state.selected.has(item.entryId) && isHidden(item, state.tagFilter),
  ).length;
  const defaultTheme = defaultSetlistTheme(items);
  const line = countLine(items);
  const inSetlist = useMemo(() => new Set(items.map((item) => item.cue.id)), [items]);

  const showAdded = (title: string) => {
    if (wide || view !== 'library') return;
    setAdded(title);
    if (addedTimer.current !== null) clearTimeout(addedTimer.current);
    addedTimer.current = setTimeout(() => setAdded(null), ADDED_NOTICE_MS);
  };

  const addSong = (song: Song, index?: number) =>
    void run(`add:${song.id}`, () =>
      fns.addProgramSongFn({ programId, songId: song.id, index }),
    ).then((outcome) => outcome !== null && showAdded(song.title));

  const addMediaItem = (item: MediaItem, index?: number) =>
    void run(`add-media:${item.id}`, () =>
      fns.addProgramMediaFn({ programId, mediaId: item.id, index }),
    ).then((outcome) => outcome !== null && showAdded(item.title));

  const move = (item: ProgramItem, direction: MoveDirection) => {
    const plan = planMove(items, item.entryId, direction, state.tagFilter);
    if (plan === null) return;
    void run(`move:${item.entryId}`, () =>
      fns.reorderProgramSongFn({ programId, entryId: item.entryId, index: plan.index }),
    ).then((outcome) => {
      if (outcome === null) return;
      setAnnouncement(`Moved ${item.cue.title} ${direction} to position ${plan.targetPlace + 1}`);
      requestAnimationFrame(() => {
        document
          .querySelector<HTMLElement>(
            `[data-entry-id="${item.entryId}"] [${MOVE_CONTROL_ATTRIBUTE}]`,
          )
          ?.focus();
      });
    });
  };

  const onDropPayload = (payload: DragPayload, index: number) => {
    if (payload.kind === 'library') {
      const song = state.songs.find((each) => each.id === payload.songId);
      if (song !== undefined) addSong(song, index);
      return;
    }
    void run(`drag:${payload.entryId}`, () =>
      fns.reorderProgramSongFn({ programId, entryId: payload.entryId, index }),
    );
  };

  const saveTag = (tag: EntryTag | null) => {
    if (tagTarget === null) return;
    setTagError('');
    const { entryIds, bulk } = tagTarget;
    const call = bulk
      ? () => fns.updateProgramSongTagsFn({ programId, entryIds, tag })
      : () => fns.updateProgramSongTagFn({ programId, entryId: entryIds[0], tag });
    void run(bulk ? 'tags:bulk' : `tag:${entryIds[0]}`, call, {
      onError: (message) => {
        state.setError(message);
        setTagError(message);
      },
    }).then((outcome) => {
      if (outcome === null) return;
      setTagTarget(null);
      if (bulk) state.setSelectMode(false);
    });
  };

  const clearSelectedTags = () =>
    void run('tags:bulk', () =>
      fns.updateProgramSongTagsFn({ programId, entryIds: [...state.selected], tag: null }),
    ).then((outcome) => outcome !== null && state.setSelectMode(false));

  const removeSelected = () => {
    const targets = selectedVisible.map((item) => item.entryId);
    const entries = restorableEntries(program, targets);
    setRemoveError('');
    void run('remove:bulk', () => fns.removeProgramEntriesFn({ programId, entryIds: targets }), {
      failureText: 'Unable to remove entries',
      onError: setRemoveError,
    }).then((outcome) => {
      if (outcome === null) return;
      state.setSelectMode(false);
      setRemoveOpen(false);
      state.setUndo({ count: entries.length, entries });
      setFocusUndo(true);
    });
  };

  const undoRemoval = () => {
    const record = state.undo;
    if (record === null) return;
    void run('undo', () => fns.restoreProgramEntriesFn({ programId, entries: record.entries }), {
      failureText: 'Unable to restore entries',
    }).then(() => {
      state.setUndo(null);
      setFocusUndo(false);
    });
  };

  const saveAudio = (entry: ProgramItem, choice: EntryAudioChoice) => {
    setAudioError('');
    void run(
      `audio:${entry.entryId}`,
      () => fns.updateProgramSongAudioFn({ programId, entryId: entry.entryId, ...choice }),
      { onError: setAudioError },
    ).then((outcome) => outcome !== null && setAudioEntry(null));
  };

  const saveEditedSong = (song: Song, values: SongFormValues) => {
    setEditError(null);
    void run(`edit:${song.id}`, () => functions.songs.saveSongFn({ songId: song.id, ...values }), {
      onError: (message) => {
        state.setError(message);
        setEditError(message);
      },
    }).then((outcome) => outcome !== null && setEditSong(null));
  };

  // A song created by an earlier press of "Save and add" whose track or add
  // failed: a retry completes that song instead of creating a second copy.
  const createdSong = useRef<Song | null>(null);
  const openNewSong = () => {
    createdSong.current = null;
    setNewSongError(null);
    setNewSongOpen(true);
  };

  const createSong = (values: SongFormValues) => {
    setNewSongError(null);
    void run(
      'create',
      async () => {
        let song = createdSong.current;
        const retry = song !== null;
        if (song === null) {
          try {
            song = await functions.songs.createSongFn(values);
          } catch (thrown) {
            // The wizard shows why; the program is left as it was.
            return thrown instanceof Error ? thrown.message : String(thrown);
          }
          createdSong.current = song;
          state.addSongFirst(song);
        }
        // Creating takes no track; a retry also stores what was corrected.
        if (values.audio !== null || retry) {
          const saved = await functions.songs.saveSongFn({ songId: song.id, ...values });
          if ('error' in saved) return saved;
          song = saved.song;
          createdSong.current = song;
        }
        const answer = await fns.addProgramSongFn({ programId, songId: song.id });
        createdSong.current = null;
        return { ...answer, song };
      },
      {
        onError: (message) => {
          state.setError(message);
          setNewSongError(message);
        },
      },
    ).then((outcome) => outcome !== null && setNewSongOpen(false));
  };

  // The deck already exists once the dialog answers; it joins the setlist
  // and opens in the editor, and a refused add stays on this page with why.
  const addNewDeck = (deck: SlideDeckItem) => {
    setNewDeckOpen(false);
    state.addMediaFirst(deck);
    void run(`add-media:${deck.id}`, () =>
      fns.addProgramMediaFn({ programId, mediaId: deck.id }),
    ).then((outcome) => {
      if (outcome === null) return;
      window.location.hash = deckEditorHash(deck.id, programId);
    });
  };

  const changeLook = (override: LookOverride) =>
    void run('override', () => fns.updateProgramOverrideFn({ programId, ...override }));

  const rename = async (title: string) =>
    (await run('rename', () => fns.renameProgramFn({ programId, title }))) !== null;

  const schedule = (scheduledOn: string | null) =>
    void run('schedule', () => fns.updateProgramScheduleFn({ programId, scheduledOn }));

  const toggleAllVisible = () => {
    const allSelected = visible.length > 0 && selectedVisible.length === visible.length;
    state.setSelected((current) => {
      const next = new Set(current);
      for (const item of visible) {
        if (allSelected) next.delete(item.entryId);
        else next.add(item.entryId);
      }
      return next;
    });
  };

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

  const renderRow = (item: ProgramItem, place: number) => {
    const song = item.song;
    const canUp = planMove(items, item.entryId, 'up', state.tagFilter) !== null;
    const canDown = planMove(items, item.entryId, 'down', state.tagFilter) !== null;
    return (
      <SetlistEntryRow
        key={item.entryId}
        item={item}
        place={place}
        wide={wide}
        disabled={busy}
        canMoveUp={canUp}
        canMoveDown={canDown}
        onMove={(direction) => move(item, direction)}
        onRemove={() =>
          void run(`remove:${item.entryId}`, () =>
            fns.removeProgramSongFn({ programId, entryId: item.entryId }),
          )
        }
        onEdit={
          song !== null
            ? () => {
                setEditError(null);
                setEditSong(song);
              }
            : item.slideDeckId !== null
              ? () => {
                  window.location.hash = deckEditorHash(item.slideDeckId!, programId);
                }
              : undefined
        }
        onBackgroundAudio={
          song !== null
            ? () => {
                setAudioError('');
                setAudioEntry(item);
              }
            : undefined
        }
        onTag={() => {
          setTagError('');
          setTagTarget({ entryIds: [item.entryId], tag: item.tag, bulk: false });
        }}
        themes={state.themes}
        defaultThemeId={defaultTheme}
        onThemeChange={
          song !== null
            ? (themeId) =>
                void run(`theme:${song.id}`, () =>
                  functions.songs.updateSongThemeFn({ songId: song.id, themeId }),
                )
            : undefined
        }
        themePending={song !== null && pending === `theme:${song.id}`}
        expanded={state.expanded === item.entryId}
        onExpandedChange={(open) => state.setExpanded(open ? item.entryId : null)}
        selectMode={state.selectMode}
        selected={state.selected.has(item.entryId)}
        onSelectedChange={(on) => state.toggleSelected(item.entryId, on)}
        draggable={wide}
        onDragStart={(event) => beginDrag({ kind: 'setlist', entryId: item.entryId }, event)}
        onDragEnd={endDrag}
      />
    );
  };

  const selectionBar = (
    <BulkSelectionBar
      visibleCount={visible.length}
      selectedCount={state.selected.size}
      removableCount={selectedVisible.length}
      hiddenSelectedCount={hiddenSelected}
      disabled={busy}
      onToggleAll={toggleAllVisible}
      onTag={() => {
        if (state.selected.size === 0) {
          state.setError('Select at least one entry');
          return;
        }
        setTagError('');
        setTagTarget({ entryIds: [...state.selected], tag: null, bulk: true });
      }}
      onClearTags={clearSelectedTags}
      onRemove={() => {
        setRemoveError('');
        setRemoveOpen(true);
      }}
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
      onRename={rename}
      onSchedule={schedule}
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
            onChange={changeLook}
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
      onDropPayload={onDropPayload}
      renderRow={renderRow}
      countLine={line}
      onNewSong={openNewSong}
      onUploadMedia={openUpload}
    />
  );

  const library = (
    <LibraryAddPanel
      songs={state.songs}
      media={state.media}
      inSetlist={inSetlist}
      wide={wide}
      disabled={busy}
      pendingKey={pending}
      onAddSong={(song) => addSong(song)}
      onAddMedia={(item) => addMediaItem(item)}
      newActions={{
        onNewSong: openNewSong,
        onUploadMedia: openUpload,
        onAddSlides: () => setNewDeckOpen(true),
      }}
      onSongDragStart={(song, event) => beginDrag({ kind: 'library', songId: song.id }, event)}
      onDragEnd={endDrag}
    />
  );

  const notices = (
    <div className="pointer-events-none fixed inset-x-0 bottom-4 z-40 flex flex-col items-center gap-2 px-4">
      {added !== null && (
        <div
          role="status"
          className="pointer-events-auto flex items-center gap-3 rounded-lg border bg-popover px-4 py-2 text-sm shadow-lg"
        >
          <span>{`Added “${added}”`}</span>
          <Button
            size="sm"
            variant="outline"
            onClick={() => {
              setAdded(null);
              setView('setlist');
            }}
          >
            View
          </Button>
        </div>
      )}
      {state.undo !== null && (
        <div className="pointer-events-auto w-full max-w-md">
          <UndoToast
            message={removedNotice(state.undo.count)}
            pending={pending === 'undo'}
            focusUndo={focusUndo}
            onUndo={undoRemoval}
            onDismiss={() => {
              state.setUndo(null);
              setFocusUndo(false);
            }}
          />
        </div>
      )}
    </div>
  );

  const removeTitles = selectedVisible.map((item) => item.cue.title);

  return (
    <div data-screen="ProgramBuilderPage" className="flex h-full min-h-0 flex-col">
      <p role="status" className="sr-only">
        {announcement}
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
      {notices}
      <AddMediaButton
        hideButton
        controlRef={addMedia}
        importPresentation={importPptx}
        disabled={busy}
        onCreated={(item) => {
          state.addMediaFirst(item);
          addMediaItem(item);
        }}
      />
      <EntryTagDialog
        open={tagTarget !== null}
        tag={tagTarget?.tag ?? null}
        pending={pending === 'tags:bulk' || (pending?.startsWith('tag:') ?? false)}
        error={tagError}
        onOpenChange={(open) => !open && setTagTarget(null)}
        onSave={saveTag}
      />
      <RemoveEntriesDialog
        open={removeOpen}
        titles={removeTitles}
        pending={pending === 'remove:bulk'}
        error={removeError}
        onOpenChange={setRemoveOpen}
        onConfirm={removeSelected}
      />
      <EntryAudioDialog
        item={audioEntry}
        pending={audioEntry !== null && pending === `audio:${audioEntry.entryId}`}
        error={audioError}
        onClose={() => setAudioEntry(null)}
        onSave={(choice) => audioEntry !== null && saveAudio(audioEntry, choice)}
      />
      <BuilderEditSongDialog
        song={editSong}
        themes={state.themes}
        pending={editSong !== null && pending === `edit:${editSong.id}`}
        error={editError}
        onClose={() => setEditSong(null)}
        onSubmit={(values) => editSong !== null && saveEditedSong(editSong, values)}
      />
      <NewSlideDeckDialog
        open={newDeckOpen}
        onOpenChange={setNewDeckOpen}
        description="Pick a starting layout. The slides join this setlist and open in the editor."
        submitLabel="Create, add, and edit"
        onCreated={addNewDeck}
      />
      <BuilderNewSongDialog
        open={newSongOpen}
        themes={state.themes}
        pending={pending === 'create'}
        error={newSongError}
        onClose={() => setNewSongOpen(false)}
        onSubmit={createSong}
      />
    </div>
  );
}
