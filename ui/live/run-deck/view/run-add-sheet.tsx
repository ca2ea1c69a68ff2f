// "Add to program": the library's songs and media that the program does not
// hold yet, added during the run without moving the show. A song added keeps
// the sheet open for the next; a media item closes it. "New song" leaves the
// sheet for the new-song dialog.
import { Plus } from 'lucide-react';
import {
  Button,
  Sheet,
  SheetContent,
  SheetDescription,
  SheetHeader,
  SheetTitle,
} from '../../../core/kit';
import { useCachedQuery } from '../../../core/cache';
import { LibraryAddPanel } from '../../../programs/builder';
import type { RunDeckController } from '../use-run-deck';
import { runLibraryKey } from '../use-run-deck';

export function RunLibraryPanel({ deck }: { deck: RunDeckController }) {
  const library = useCachedQuery(() => deck.runLibrary(), runLibraryKey());
  if (library.data === null) {
    return library.error !== '' ? (
      <div role="alert" className="flex flex-col items-start gap-2 text-sm">
        <p className="text-destructive">{library.error}</p>
        <Button variant="outline" size="sm" onClick={() => library.retry()}>
          Retry
        </Button>
      </div>
    ) : (
      <p className="text-sm text-muted-foreground">Loading library</p>
    );
  }
  const inProgram = new Set(deck.entries.map((item) => item.song.id));
  return (
    <LibraryAddPanel
      songs={library.data.songs}
      media={library.data.media.filter((item) => item.kind !== 'slides')}
      inSetlist={inProgram}
      wide={false}
      disabled={deck.setlist.busy}
      pendingKey={deck.setlist.pendingKey}
      onAddSong={(song) => void deck.setlist.addSong(song.id)}
      onAddMedia={(item) =>
        void deck.setlist.addMedia(item.id).then((added) => {
          if (added) deck.setPanel('add', false);
        })
      }
    />
  );
}

export function RunAddSheet({ deck }: { deck: RunDeckController }) {
  return (
    <Sheet open={deck.panels.add} onOpenChange={(open) => deck.setPanel('add', open)}>
      <SheetContent side="right" className="flex w-[28rem] max-w-full flex-col gap-3">
        <SheetHeader>
          <SheetTitle>Add to program</SheetTitle>
          <SheetDescription>Songs, images, and videos from this workspace.</SheetDescription>
        </SheetHeader>
        <div className="px-4">
          <Button
            variant="outline"
            size="sm"
            disabled={deck.setlist.busy || deck.songEdits.saving}
            onClick={() => {
              deck.setPanel('add', false);
              deck.songEdits.newSong.openDialog();
            }}
          >
            <Plus aria-hidden="true" className="size-4" />
            New song
          </Button>
        </div>
        {deck.editError !== '' && (
          <p role="alert" className="px-4 text-sm text-destructive">
            {deck.editError}
          </p>
        )}
        <div className="min-h-0 flex-1 overflow-y-auto px-4 pb-4">
          {deck.panels.add && <RunLibraryPanel deck={deck} />}
        </div>
      </SheetContent>
    </Sheet>
  );
}
