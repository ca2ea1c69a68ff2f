// The run deck: the controller, the background-audio master, the layout for
// the window's width and the dialogs that sit over both layouts.
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../../core/kit';
import { useBackgroundAudio } from '../../../present/players';
import type { RunDeckInputs } from '../run-deck-types';
import { useRunDeck, type RunDeckController } from '../use-run-deck';
import type { DeckExit } from './deck-header-parts';
import { DeckLookDialog } from './deck-look-dialog';
import { RunDeckCompactLayout } from './run-deck-compact-layout';
import { RunDeckShortcutsDialog } from './run-deck-shortcuts-dialog';
import { RunDeckWideLayout } from './run-deck-wide-layout';
import { useMinWidth } from './use-min-width';

export const WIDE_LAYOUT_MIN_PX = 1024;

export interface RunDeckProps extends RunDeckInputs {
  exit: DeckExit;
}

export function RunDeck({ exit, ...inputs }: RunDeckProps) {
  const deck = useRunDeck(inputs);
  const wide = useMinWidth(WIDE_LAYOUT_MIN_PX);
  const player = useBackgroundAudio(
    deck.deck.songIndex,
    deck.deck.slideIndex,
    deck.deck.blackout,
    deck.backgroundAudio.current,
    deck.backgroundAudio.next,
    true,
    null,
    (clock) => deck.reportSongAudioClock(clock),
  );
  const Layout = wide ? RunDeckWideLayout : RunDeckCompactLayout;
  return (
    <div
      data-slot="run-deck"
      data-ready={String(deck.deck.deckReady)}
      data-song={deck.deck.songIndex}
      data-slide={deck.deck.slideIndex}
      data-status={deck.derived.status}
      className="h-full"
    >
      <p role="status" aria-live="polite" className="sr-only">
        {deck.derived.spokenStatus}
      </p>
      <Layout deck={deck} lanShare={inputs.desktopLanShare} exit={exit} audio={player.transport} />
      {player.audioElements}
      <RunDeckShortcutsDialog
        open={deck.panels.shortcuts}
        onOpenChange={(open) => deck.setPanel('shortcuts', open)}
      />
      <DeckLookDialog deck={deck} themes={inputs.themes} wide={wide} />
      <ResumeDialog deck={deck} />
    </div>
  );
}

/** Asked before the deck takes over a run found away from its start; it must be answered. */
function ResumeDialog({ deck }: { deck: RunDeckController }) {
  const resume = deck.resume;
  const keep = (event: Event) => event.preventDefault();
  return (
    <Dialog open={resume !== null}>
      <DialogContent
        showCloseButton={false}
        onEscapeKeyDown={keep}
        onPointerDownOutside={keep}
        onInteractOutside={keep}
      >
        {resume !== null && !resume.confirmingStartOver && (
          <>
            <DialogHeader>
              <DialogTitle>Resume live session?</DialogTitle>
              <DialogDescription>{resume.text}</DialogDescription>
            </DialogHeader>
            <DialogFooter>
              <Button variant="outline" onClick={() => resume.startOver()}>
                Start over
              </Button>
              <Button onClick={() => resume.resume()}>Resume</Button>
            </DialogFooter>
          </>
        )}
        {resume !== null && resume.confirmingStartOver && (
          <>
            <DialogHeader>
              <DialogTitle>Start over and clear overlays?</DialogTitle>
              <DialogDescription>
                Starting over moves to slide 1. Applied overlays will stay on screens unless you
                clear them in the overlay editor.
              </DialogDescription>
            </DialogHeader>
            <DialogFooter>
              <Button variant="outline" onClick={() => resume.cancelStartOver()}>
                Cancel
              </Button>
              <Button onClick={() => resume.startOver()}>Start over</Button>
            </DialogFooter>
          </>
        )}
      </DialogContent>
    </Dialog>
  );
}
