// The run deck: the controller, the background-audio master, the layout for
// the window's width, Bible mode and the dialogs that sit over both layouts.
import { useRef } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../../core/kit';
import { BibleMode } from '../../../library/bible/mode';
import { ScripturePicker } from '../../../library/bible/picker';
import { useBackgroundAudio } from '../../../present/players';
import { LazyClickerQr, type ClickerPanelCalls } from '../clicker';
import type { RunDeckInputs } from '../run-deck-types';
import { useRunDeck, type RunDeckViewModel } from '../use-run-deck';
import type { DeckExit } from './deck-header-parts';
import { DeckLookDialog } from './deck-look-dialog';
import { DeckEditSlideDialog, DeckEditSongDialog, DeckNewSongDialog } from './deck-song-dialogs';
import { RunAddSheet } from './run-add-sheet';
import { RunDeckCompactLayout } from './run-deck-compact-layout';
import { RunDeckShortcutsDialog } from './run-deck-shortcuts-dialog';
import { RunDeckWideLayout } from './run-deck-wide-layout';
import { useMinWidth } from './use-min-width';

export const WIDE_LAYOUT_MIN_PX = 1024;

export interface RunDeckProps extends RunDeckInputs {
  exit: DeckExit;
  clickerCalls: ClickerPanelCalls;
}

export function RunDeck({ exit, clickerCalls, ...inputs }: RunDeckProps) {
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
    true,
    deck.rowTools.playIntent,
  );
  const Layout = wide ? RunDeckWideLayout : RunDeckCompactLayout;
  const current = deck.derived.current;
  const closeBible = () => {
    deck.setPanel('bible', false);
    deck.setPhoneTab('setlist');
  };
  const biblePanel = (
    <BibleMode
      active={deck.bible.open || (!wide && deck.phoneTab === 'bible')}
      look={deck.derived.look}
      deckOverride={deck.deck.override}
      deckThemeId={current?.themeId ?? null}
      themes={inputs.themes}
      tempo={deck.derived.tempo}
      live={deck.deck.bibleLive}
      preview={deck.bible.previewPassage}
      onPreviewChange={deck.bible.setPreviewPassage}
      onSendLive={deck.bible.sendLive}
      onUpdateLive={deck.bible.updateLive}
      onStepLive={deck.bible.stepLive}
      onClearLive={deck.bible.clearLive}
      onAddToSetlist={(passage) => void deck.setlist.addScripture(passage)}
      addBusy={deck.setlist.busy}
      addError={deck.editError}
      onExit={closeBible}
      onShortcuts={() => deck.setPanel('shortcuts', !deck.panels.shortcuts)}
    />
  );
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
      <Layout
        deck={deck}
        lanShare={inputs.desktopLanShare}
        exit={exit}
        audio={player.transport}
        biblePanel={biblePanel}
      />
      {player.audioElements}
      <RunDeckShortcutsDialog
        open={deck.panels.shortcuts}
        onOpenChange={(open) => deck.setPanel('shortcuts', open)}
      />
      <DeckLookDialog deck={deck} themes={inputs.themes} wide={wide} />
      <ShareClickerDialog deck={deck} calls={clickerCalls} />
      <RunAddSheet deck={deck} />
      <DeckNewSongDialog deck={deck} themes={inputs.themes} />
      <DeckEditSongDialog deck={deck} themes={inputs.themes} />
      <DeckEditSlideDialog deck={deck} />
      <ScripturePicker
        open={deck.panels.addScripture}
        onOpenChange={(open) => deck.setPanel('addScripture', open)}
        onAdd={(passage) =>
          void deck.setlist.addScripture(passage).then((added) => {
            if (added) deck.setPanel('addScripture', false);
          })
        }
        busy={deck.setlist.busy}
      />
      <ResumeDialog deck={deck} />
    </div>
  );
}

function ShareClickerDialog({ deck, calls }: { deck: RunDeckViewModel; calls: ClickerPanelCalls }) {
  return (
    <Dialog
      open={deck.panels.shareClicker}
      onOpenChange={(open) => deck.setPanel('shareClicker', open)}
    >
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Share clicker</DialogTitle>
          <DialogDescription>
            Scan to open next and previous on a phone. Pause clickers on the deck when you want them
            to watch only.
          </DialogDescription>
        </DialogHeader>
        {deck.panels.shareClicker && <LazyClickerQr programId={deck.programId} calls={calls} />}
      </DialogContent>
    </Dialog>
  );
}

/**
 * Asked before the deck takes over a run found away from its start; it must
 * be answered, and the answer under the focus is the one that keeps the
 * recovered place.
 */
function ResumeDialog({ deck }: { deck: RunDeckViewModel }) {
  const resume = deck.resume;
  const resumeButton = useRef<HTMLButtonElement>(null);
  const keep = (event: Event) => event.preventDefault();
  return (
    <Dialog open={resume !== null}>
      <DialogContent
        showCloseButton={false}
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          resumeButton.current?.focus();
        }}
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
              <Button ref={resumeButton} onClick={() => resume.resume()}>
                Resume
              </Button>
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
