// The builder's dialogs and notices: the hidden media upload, tag, remove,
// background audio, song edit, new deck and new song dialogs, and the
// "Added" notice and undo toast at the bottom of the page.
import type { RefObject } from 'react';
import { Button } from '../../core/kit';
import { AddMediaButton, type AddMediaControl } from '../../library/media/add-media-button';
import { NewSlideDeckDialog } from '../../library/slides/new-slide-deck-dialog';
import { usePptxImport } from '../../library/slides/pptx/use-pptx-import';
import { removedNotice } from './builder-model';
import { BuilderEditSongDialog, BuilderNewSongDialog } from './builder-song-dialogs';
import { EntryAudioDialog } from './entry-audio-dialog';
import { EntryTagDialog } from './entry-tag-dialog';
import { RemoveEntriesDialog } from './remove-entries-dialog';
import { UndoToast } from './undo-toast';
import type { LibraryCreation } from './use-library-creation';
import type { ProgramBuilderState } from './use-program-builder';
import type { SetlistActions } from './use-setlist-actions';

interface BuilderPartsProps {
  state: ProgramBuilderState;
  actions: SetlistActions;
}

export function BuilderNotices({
  state,
  actions,
  onViewSetlist,
}: BuilderPartsProps & { onViewSetlist: () => void }) {
  const { added } = actions;
  return (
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
              actions.clearAdded();
              onViewSetlist();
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
            pending={state.pending === 'undo'}
            focusUndo={actions.focusUndo}
            onUndo={actions.undoRemoval}
            onDismiss={actions.dismissUndo}
          />
        </div>
      )}
    </div>
  );
}

export function BuilderDialogs({
  state,
  actions,
  creation,
  addMedia,
}: BuilderPartsProps & {
  creation: LibraryCreation;
  addMedia: RefObject<AddMediaControl | null>;
}) {
  const { pending } = state;
  const importPptx = usePptxImport();
  const { tagTarget, audioEntry } = actions;
  const { editSong } = creation;
  return (
    <>
      <AddMediaButton
        hideButton
        controlRef={addMedia}
        importPresentation={importPptx}
        disabled={pending !== null}
        onCreated={(item) => {
          state.addMediaFirst(item);
          actions.addMediaItem(item);
        }}
      />
      <EntryTagDialog
        open={tagTarget !== null}
        tag={tagTarget?.tag ?? null}
        pending={pending === 'tags:bulk' || (pending?.startsWith('tag:') ?? false)}
        error={actions.tagError}
        onOpenChange={(open) => !open && actions.closeTag()}
        onSave={actions.saveTag}
      />
      <RemoveEntriesDialog
        open={actions.removeOpen}
        titles={actions.selectedVisible.map((item) => item.cue.title)}
        pending={pending === 'remove:bulk'}
        error={actions.removeError}
        onOpenChange={actions.setRemoveOpen}
        onConfirm={actions.removeSelected}
      />
      <EntryAudioDialog
        item={audioEntry}
        pending={audioEntry !== null && pending === `audio:${audioEntry.entryId}`}
        error={actions.audioError}
        onClose={actions.closeAudio}
        onSave={(choice) => audioEntry !== null && actions.saveAudio(audioEntry, choice)}
      />
      <BuilderEditSongDialog
        song={editSong}
        themes={state.themes}
        pending={editSong !== null && pending === `edit:${editSong.id}`}
        error={creation.editError}
        onClose={creation.closeEditSong}
        onSubmit={(values) => editSong !== null && creation.saveEditedSong(editSong, values)}
      />
      <NewSlideDeckDialog
        open={creation.newDeckOpen}
        onOpenChange={creation.setNewDeckOpen}
        description="Pick a starting layout. The slides join this setlist and open in the editor."
        submitLabel="Create, add, and edit"
        onCreated={creation.addNewDeck}
      />
      <BuilderNewSongDialog
        open={creation.newSongOpen}
        themes={state.themes}
        pending={pending === 'create'}
        error={creation.newSongError}
        onClose={creation.closeNewSong}
        onSubmit={creation.createSong}
      />
    </>
  );
}
