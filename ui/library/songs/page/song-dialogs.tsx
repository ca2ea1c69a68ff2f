// The two song dialogs of the library page: the new-song wizard and the
// split editor. Each converts what was typed before the page stores it.
import { useState } from 'react';
import {
  Button,
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../../core/kit';
import type { Song } from '../song-repository';
import {
  NEW_SONG_DIALOG_CLASS,
  NEW_SONG_WIDE_DIALOG_CLASS,
  NewSongWizard,
  SONG_EDITOR_DIALOG_CLASS,
  SongEditor,
  songDraftAutosave,
  songDraftFields,
  songDraftKey,
  type NewSongSeed,
  type SongFormValues,
} from '../editor';
import type { LyricsSearch } from '../lookup';
import type { ThemeRecord } from '../../themes/theme-look';

/** What a caller other than the library page says in the dialogs. */
export interface SongDialogTexts {
  description?: string;
  submitLabel?: string;
  /** Given, the song's own background-audio form is shown too. */
  workspaceId?: string;
}

export function NewSongDialog({
  seed,
  themes,
  pending,
  error,
  lyricsSearch,
  onClose,
  onSubmit,
  texts = {},
}: {
  /** Null while the dialog is closed. */
  seed: NewSongSeed | null;
  themes: readonly ThemeRecord[];
  pending: boolean;
  error: string | null;
  lyricsSearch?: LyricsSearch;
  onClose: () => void;
  onSubmit: (values: SongFormValues) => void;
  texts?: SongDialogTexts;
}) {
  const [step, setStep] = useState<0 | 1>(0);
  const [shownSeed, setShownSeed] = useState<NewSongSeed | null>(null);
  const [heldSeed, setHeldSeed] = useState<NewSongSeed | null>(null);
  // Counts opens, so a seed that comes while the last close is still fading out
  // gets a fresh wizard.
  const [opens, setOpens] = useState(0);
  const [typedLyrics, setTypedLyrics] = useState(false);
  const [asking, setAsking] = useState(false);
  // Follows the seed while rendering so the first paint already has the step
  // the wizard opens at. A close keeps the step and the wizard as they were, so
  // the dialog fades out as it stood rather than narrowing and emptying first.
  if (seed !== shownSeed) {
    setShownSeed(seed);
    if (seed !== null) {
      setHeldSeed(seed);
      if (shownSeed === null) setOpens(opens + 1);
      setStep(seed.step ?? 0);
      setTypedLyrics(false);
      setAsking(false);
    }
  }
  const wizardSeed = seed ?? heldSeed;
  // Escape, a click outside, the close button and "Cancel" all come here: typed
  // lyrics are asked about before they are thrown away.
  const requestClose = () => {
    if (typedLyrics) setAsking(true);
    else onClose();
  };
  return (
    <Dialog open={seed !== null} onOpenChange={(open) => !open && requestClose()}>
      <DialogContent
        className={cn(step === 0 ? NEW_SONG_DIALOG_CLASS : NEW_SONG_WIDE_DIALOG_CLASS)}
      >
        <DialogHeader>
          <DialogTitle>New song</DialogTitle>
          <DialogDescription>
            {texts.description ?? 'Search for lyrics, then save them to this computer.'}
          </DialogDescription>
        </DialogHeader>
        {wizardSeed !== null && (
          <NewSongWizard
            key={opens}
            themes={themes}
            seed={wizardSeed}
            pending={pending}
            error={error}
            workspaceId={texts.workspaceId}
            submitLabel={texts.submitLabel ?? 'Save song'}
            lyricsSearch={lyricsSearch}
            onStepChange={setStep}
            onCancel={requestClose}
            onTypedLyricsChange={setTypedLyrics}
            onSubmit={onSubmit}
          />
        )}
        <DiscardLyricsDialog
          open={asking}
          onKeep={() => setAsking(false)}
          onDiscard={() => {
            setAsking(false);
            onClose();
          }}
        />
      </DialogContent>
    </Dialog>
  );
}

function DiscardLyricsDialog({
  open,
  onKeep,
  onDiscard,
}: {
  open: boolean;
  onKeep: () => void;
  onDiscard: () => void;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onKeep()}>
      <DialogContent showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>Discard the typed lyrics?</DialogTitle>
          <DialogDescription>
            This song is not saved yet. Closing now throws its lyrics away.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={onKeep}>
            Keep editing
          </Button>
          <Button variant="destructive" onClick={onDiscard}>
            Discard
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

/** The song as opened (with its draft applied); null while the dialog is closed. */
export function EditSongDialog({
  song,
  themes,
  pending,
  error,
  onClose,
  onSubmit,
  texts = {},
  keepDrafts = true,
}: {
  song: Song | null;
  themes: readonly ThemeRecord[];
  pending: boolean;
  error: string | null;
  onClose: () => void;
  onSubmit: (values: SongFormValues) => void;
  texts?: SongDialogTexts;
  /** The library page keeps what was typed as a draft; other callers do not. */
  keepDrafts?: boolean;
}) {
  // The editor stays drawn with the song it showed while the dialog fades out; a
  // song opened before that ends gets a fresh editor.
  const [shown, setShown] = useState<{ song: Song; open: boolean; opens: number } | null>(null);
  if (song !== null && (shown === null || !shown.open || shown.song !== song)) {
    const fresh = shown === null || !shown.open || shown.song.id !== song.id;
    setShown({ song, open: true, opens: (shown?.opens ?? 0) + (fresh ? 1 : 0) });
  } else if (song === null && shown?.open === true) {
    setShown({ ...shown, open: false });
  }
  const shownSong = song ?? shown?.song ?? null;
  return (
    <Dialog open={song !== null} onOpenChange={(open) => !open && !pending && onClose()}>
      <DialogContent className={SONG_EDITOR_DIALOG_CLASS}>
        <DialogHeader>
          <DialogTitle>Edit song</DialogTitle>
          <DialogDescription>
            {texts.description ??
              'Update lyrics and look. Programs that use this song pick up the change.'}
          </DialogDescription>
        </DialogHeader>
        {shownSong !== null && (
          <OpenedSongEditor
            key={shown?.opens ?? 0}
            song={shownSong}
            themes={themes}
            pending={pending}
            error={error}
            onSubmit={onSubmit}
            texts={texts}
            keepDrafts={keepDrafts}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function OpenedSongEditor({
  song,
  themes,
  pending,
  error,
  onSubmit,
  texts,
  keepDrafts,
}: {
  song: Song;
  themes: readonly ThemeRecord[];
  pending: boolean;
  error: string | null;
  onSubmit: (values: SongFormValues) => void;
  texts: SongDialogTexts;
  keepDrafts: boolean;
}) {
  const [autosave] = useState(() => songDraftAutosave(song.id, songDraftFields(song)));
  return (
    <SongEditor
      song={song}
      themes={themes}
      layout="split"
      workspaceId={texts.workspaceId ?? 'local'}
      hideBackgroundAudio={texts.workspaceId === undefined}
      submitLabel={texts.submitLabel ?? 'Save changes'}
      pending={pending}
      error={error}
      autosaveKey={keepDrafts ? songDraftKey(song.id) : undefined}
      onAutosave={keepDrafts ? autosave : undefined}
      onSubmit={onSubmit}
    />
  );
}
