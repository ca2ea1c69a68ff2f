// The deck's three song dialogs: a new song queued at the end of the program,
// the edit of a song in the setlist, and the lyrics of one slide. None of them
// moves the show; each save reaches every screen through the deck's entries.
import { useEffect, useState } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
  Textarea,
} from '../../../core/kit';
import { SONG_EDITOR_SHEET_CLASS, SongEditor } from '../../../library/songs/editor';
import { NewSongDialog } from '../../../library/songs/page/song-dialogs';
import type { ThemeRecord } from '../../../library/themes/theme-look';
import type { RunDeckViewModel } from '../use-run-deck';

const NEW_SONG_TEXTS = {
  description:
    'Saves to the library and queues the song at the end of this program. The show stays where it is.',
  submitLabel: 'Save and add',
  workspaceId: 'local',
};

const EDIT_SONG_FORM_ID = 'run-deck-edit-song';
/** How long the editor takes to lay out before the track settings are scrolled to. */
export const AUDIO_SECTION_SCROLL_MS = 150;

export function DeckNewSongDialog({
  deck,
  themes,
}: {
  deck: RunDeckViewModel;
  themes: readonly ThemeRecord[];
}) {
  const { newSong, saving } = deck.songEdits;
  // One seed per opening, so the wizard starts afresh each time.
  const [seed, setSeed] = useState({});
  const [wasOpen, setWasOpen] = useState(newSong.open);
  if (wasOpen !== newSong.open) {
    setWasOpen(newSong.open);
    if (newSong.open) setSeed({});
  }
  return (
    <NewSongDialog
      seed={newSong.open ? seed : null}
      themes={themes}
      pending={saving || deck.setlist.pendingKey !== null}
      error={newSong.error === '' ? null : newSong.error}
      texts={NEW_SONG_TEXTS}
      onClose={() => newSong.close()}
      onSubmit={(values) => void newSong.save(values)}
    />
  );
}

export function DeckEditSongDialog({
  deck,
  themes,
}: {
  deck: RunDeckViewModel;
  themes: readonly ThemeRecord[];
}) {
  const { editSong, saving } = deck.songEdits;
  const target = editSong.target;
  const focusAudio = target !== null && editSong.focusAudio;
  useEffect(() => {
    if (!focusAudio) return;
    const timer = setTimeout(
      () =>
        document
          .getElementById('song-background-audio')
          ?.scrollIntoView?.({ behavior: 'smooth', block: 'start' }),
      AUDIO_SECTION_SCROLL_MS,
    );
    return () => clearTimeout(timer);
  }, [focusAudio, target]);
  return (
    <Dialog open={target !== null} onOpenChange={(open) => !open && editSong.close()}>
      <DialogContent
        className={SONG_EDITOR_SHEET_CLASS}
        showCloseButton={!saving}
        onEscapeKeyDown={(event) => saving && event.preventDefault()}
        onInteractOutside={(event) => saving && event.preventDefault()}
      >
        <DialogHeader className="px-6 pt-6">
          <DialogTitle>Edit song</DialogTitle>
          <DialogDescription>
            Saves to the library and updates this run, including the projection window.
          </DialogDescription>
        </DialogHeader>
        <div className="min-h-0 overflow-y-auto px-6">
          {target !== null && (
            <SongEditor
              song={target.song}
              themes={themes}
              workspaceId="local"
              formId={EDIT_SONG_FORM_ID}
              showSubmitRow={false}
              showArtist={false}
              showLyricsLookup={false}
              submitLabel="Save changes"
              pending={saving}
              error={editSong.error === '' ? null : editSong.error}
              onSubmit={(values) => void editSong.save(values)}
            />
          )}
        </div>
        <DialogFooter className="px-6 pb-6">
          <Button variant="outline" disabled={saving} onClick={() => editSong.close()}>
            Cancel
          </Button>
          <Button type="submit" form={EDIT_SONG_FORM_ID} pending={saving}>
            Save changes
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export function DeckEditSlideDialog({ deck }: { deck: RunDeckViewModel }) {
  const { editSlide, saving } = deck.songEdits;
  const target = editSlide.target;
  const [text, setText] = useState('');
  const [shown, setShown] = useState(target);
  // Each opening starts from the slide's own lines.
  if (shown !== target) {
    setShown(target);
    setText(target?.text ?? '');
  }
  return (
    <Dialog open={target !== null} onOpenChange={(open) => !open && editSlide.close()}>
      <DialogContent
        showCloseButton={!saving}
        onEscapeKeyDown={(event) => saving && event.preventDefault()}
        onInteractOutside={(event) => saving && event.preventDefault()}
      >
        {target !== null && (
          <form
            className="flex flex-col gap-4"
            onSubmit={(event) => {
              event.preventDefault();
              void editSlide.save(text);
            }}
          >
            <DialogHeader>
              <DialogTitle>Edit slide {target.slideIndex + 1}</DialogTitle>
              <DialogDescription>
                Saves to {target.songName} in the song library and updates every screen.
              </DialogDescription>
            </DialogHeader>
            <div className="flex flex-col gap-2">
              <Label htmlFor="run-deck-slide-lyrics">Slide lyrics</Label>
              <Textarea
                id="run-deck-slide-lyrics"
                rows={6}
                value={text}
                disabled={saving}
                onChange={(event) => setText(event.target.value)}
              />
            </div>
            {editSlide.error !== '' && (
              <p role="alert" className="text-sm text-destructive">
                {editSlide.error}
              </p>
            )}
            <DialogFooter>
              <Button
                type="button"
                variant="outline"
                disabled={saving}
                onClick={() => editSlide.close()}
              >
                Cancel
              </Button>
              <Button type="submit" pending={saving}>
                Save slide
              </Button>
            </DialogFooter>
          </form>
        )}
      </DialogContent>
    </Dialog>
  );
}
