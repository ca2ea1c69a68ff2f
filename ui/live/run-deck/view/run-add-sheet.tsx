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
import type { RunDeckViewModel } from '../use-run-deck';
import { RunLibraryPanel } from './run-library-panel';

export function RunAddSheet({ deck }: { deck: RunDeckViewModel }) {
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
