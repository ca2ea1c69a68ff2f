// The builder's two song dialogs: a new song that joins the setlist, and the
// split editor of a song in it (with the song's own background audio).
import { useState } from 'react';
import {
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
} from '../../core/kit';
import type { Song } from '../../library/songs/song-repository';
import {
  NEW_SONG_DIALOG_CLASS,
  NEW_SONG_WIDE_DIALOG_CLASS,
  NewSongWizard,
  SONG_EDITOR_DIALOG_CLASS,
  SongEditor,
  type SongFormValues,
} from '../../library/songs/editor';
import type { ThemeRecord } from '../../library/themes/theme-look';

export function BuilderNewSongDialog({
  open,
  themes,
  pending,
  error,
  onClose,
  onSubmit,
}: {
  open: boolean;
  themes: readonly ThemeRecord[];
  pending: boolean;
  error: string | null;
  onClose: () => void;
  onSubmit: (values: SongFormValues) => void;
}) {
  const [step, setStep] = useState<0 | 1>(0);
  return (
    <Dialog open={open} onOpenChange={(next) => !next && !pending && onClose()}>
      <DialogContent
        className={cn(step === 0 ? NEW_SONG_DIALOG_CLASS : NEW_SONG_WIDE_DIALOG_CLASS)}
      >
        <DialogHeader>
          <DialogTitle>New song</DialogTitle>
          <DialogDescription>
            Create a song in the library and add it to this setlist.
          </DialogDescription>
        </DialogHeader>
        {open && (
          <NewSongWizard
            workspaceId="local"
            themes={themes}
            pending={pending}
            error={error}
            submitLabel="Save and add"
            onStepChange={setStep}
            onCancel={onClose}
            onSubmit={onSubmit}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

export function BuilderEditSongDialog({
  song,
  themes,
  pending,
  error,
  onClose,
  onSubmit,
}: {
  /** Null while closed. */
  song: Song | null;
  themes: readonly ThemeRecord[];
  pending: boolean;
  error: string | null;
  onClose: () => void;
  onSubmit: (values: SongFormValues) => void;
}) {
  return (
    <Dialog open={song !== null} onOpenChange={(next) => !next && !pending && onClose()}>
      <DialogContent className={SONG_EDITOR_DIALOG_CLASS}>
        <DialogHeader>
          <DialogTitle>Edit song</DialogTitle>
          <DialogDescription>
            Changes save to the library and update this setlist.
          </DialogDescription>
        </DialogHeader>
        {song !== null && (
          <SongEditor
            key={song.id}
            song={song}
            themes={themes}
            layout="split"
            workspaceId="local"
            submitLabel="Save changes"
            pending={pending}
            error={error}
            onSubmit={onSubmit}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}
