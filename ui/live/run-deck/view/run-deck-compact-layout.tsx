// The run deck below 1024 px wide (a tablet or a narrow window): the stage,
// the strip and the next card stacked, with the transport in a footer.
import { useState } from 'react';
import {
  Button,
  BrandMark,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Sheet,
  SheetContent,
  SheetHeader,
  SheetTitle,
} from '../../../core/kit';
import type { RunDeckViewModel } from '../use-run-deck';
import { DeckStatusChip } from './deck-chips';
import { ExitLink, positionText, setupActions, availableSetupItems } from './deck-header-parts';
import { DeckLiveCard } from './deck-live-card';
import { DeckNextCard } from './deck-next-card';
import { DeckNotices } from './deck-notice';
import { DeckOutputToolbar } from './deck-output-toolbar';
import { RunSetlistPanel } from './run-setlist-panel';
import { DeckSlideStrip } from './deck-slide-strip';
import { showsScrollToggle } from './deck-transport';
import { DeckToggleButton } from './deck-toggle-button';
import { useScreenWakeLock } from './use-screen-wake-lock';
import { useWindowHeight } from './use-min-width';
import {
  AudioBar,
  AudioPill,
  useElementHeight,
  type RunDeckLayoutProps,
} from './run-deck-wide-layout';

const MIN_RESIZABLE_HEIGHT_PX = 501;

/** Leaving while the audience sees the deck asks first; before that it just leaves. */
export function exitNeedsConfirm(status: RunDeckViewModel['derived']['status']): boolean {
  return status === 'live' || status === 'blackout' || status === 'end';
}

export function RunDeckCompactLayout({
  deck,
  lanShare,
  exit,
  audio,
  biblePanel,
}: RunDeckLayoutProps) {
  const status = deck.derived.status;
  useScreenWakeLock(status === 'live' || status === 'blackout');
  const [confirmExit, setConfirmExit] = useState(false);
  const [setupOpen, setSetupOpen] = useState(false);
  const [setlistOpen, setSetlistOpen] = useState(false);
  const { ref: bodyRef, height: bodyHeight } = useElementHeight<HTMLDivElement>();
  const height = useWindowHeight();
  const landscape = window.innerWidth > height;
  const t = deck.transport;
  const bibleTab = (deck.phoneTab === 'bible' || deck.bible.open) && biblePanel !== undefined;
  const actions = setupActions(deck);

  const leave = {
    href: exit.href,
    go: () => (exitNeedsConfirm(status) ? setConfirmExit(true) : exit.go()),
  };

  return (
    <div data-layout="compact" className="flex h-full flex-col bg-[#0b0b0c] text-white">
      <header className="flex h-[60px] shrink-0 items-center gap-2 border-b border-white/10 px-2">
        <ExitLink exit={leave} compact />
        <BrandMark variant="optical" className="size-6" />
        <div className="flex min-w-0 flex-1 flex-col leading-tight">
          <h1 className="truncate text-sm font-semibold">{deck.title}</h1>
          {!deck.empty && (
            <span data-slot="deck-position" className="text-[11px] text-white/60">
              {positionText(deck, true)}
            </span>
          )}
        </div>
        <DeckStatusChip status={status} />
        <DeckOutputToolbar deck={deck} lanShare={lanShare} shareClicker />
        <button
          type="button"
          onClick={() => setSetupOpen(true)}
          className="h-8 rounded-md px-2 text-sm text-white/80 hover:bg-white/10"
        >
          Setup
        </button>
      </header>

      <div ref={bodyRef} className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-3">
        {bibleTab ? (
          biblePanel
        ) : deck.empty ? (
          <div className="flex flex-col items-center gap-2 py-12 text-center">
            <h2 className="text-lg font-semibold">Nothing to run yet</h2>
            <p className="text-sm text-white/60">This setlist has no songs or media.</p>
            <Button onClick={() => deck.setPanel('add', true)}>Add songs</Button>
            <Button variant="outline" onClick={() => exit.go()}>
              Back to setlist
            </Button>
          </div>
        ) : (
          <>
            <DeckNotices deck={deck} slim />
            <AudioPill audio={audio} />
            <DeckLiveCard deck={deck} />
            <DeckSlideStrip
              deck={deck}
              layout="compact"
              resizable={landscape && height >= MIN_RESIZABLE_HEIGHT_PX}
              bodyHeightPx={bodyHeight}
            />
            <DeckNextCard deck={deck} />
            <AudioBar audio={audio} />
          </>
        )}
      </div>

      <footer className="flex shrink-0 flex-wrap items-center gap-2 border-t border-white/10 p-2">
        {biblePanel !== undefined && (
          <div role="tablist" className="flex gap-1">
            {(['setlist', 'bible'] as const).map((tab) => (
              <button
                key={tab}
                type="button"
                role="tab"
                aria-selected={deck.phoneTab === tab}
                onClick={() => deck.setPhoneTab(tab)}
                className="rounded px-2 py-1 text-xs"
              >
                {tab === 'setlist' ? 'Setlist' : 'Bible'}
              </button>
            ))}
          </div>
        )}
        <Button variant="outline" disabled={!t.canGoBack} onClick={() => t.previous()}>
          Prev
        </Button>
        <button
          type="button"
          aria-label={t.nextLabel}
          disabled={!t.canGoOn}
          onClick={() => void t.next()}
          className="h-11 min-w-32 flex-1 rounded-lg bg-amber-400 px-4 font-semibold text-black disabled:opacity-40"
        >
          Next
        </button>
        <DeckToggleButton
          compact
          pressed={t.blackout}
          icon={null}
          label={t.blackout ? 'Restore' : 'Blackout'}
          onClick={() => t.toggleBlackout()}
        />
        <DeckToggleButton
          compact
          pressed={t.clickerLocked}
          icon={null}
          label={t.clickerLocked ? 'Clickers paused' : 'Clickers on'}
          onClick={() => t.toggleClickerLocked()}
        />
        {showsScrollToggle(deck) && (
          <DeckToggleButton
            compact
            pressed={t.scrollPaused}
            icon={null}
            label={t.scrollPaused ? 'Resume scroll' : 'Pause scroll'}
            onClick={() => t.toggleScrollPaused()}
          />
        )}
        <Button variant="outline" aria-label="Setlist" onClick={() => setSetlistOpen(true)}>
          {`${deck.deck.songIndex + 1} of ${deck.derived.songCount}`}
        </Button>
        {t.videoPlaying && (
          <>
            <DeckToggleButton
              compact
              pressed={t.projectorMuted}
              icon={null}
              label={t.projectorMuted ? 'Projector muted' : 'Mute projector'}
              onClick={() => t.toggleProjectorMute()}
            />
            <DeckToggleButton
              compact
              tone="neutral"
              pressed={t.deckMuted}
              icon={null}
              label={t.deckMuted ? 'Deck muted' : 'Mute deck'}
              onClick={() => t.toggleDeckMute()}
            />
          </>
        )}
      </footer>

      <Sheet open={setupOpen} onOpenChange={setSetupOpen}>
        <SheetContent side="bottom">
          <SheetHeader>
            <SheetTitle>Setup</SheetTitle>
          </SheetHeader>
          <div className="flex flex-col gap-1 p-4">
            <SheetButton
              label="Projection"
              onClick={() => void deck.audience.openOutput().then(() => setSetupOpen(false))}
            />
            <SheetButton
              label={deck.publicLink.copied ? 'Public link copied' : 'Copy public link'}
              disabled={deck.publicLink.disabled}
              onClick={() => void deck.publicLink.copy()}
            />
            <SheetButton
              label="Share clicker"
              onClick={() => {
                setSetupOpen(false);
                deck.setPanel('shareClicker', true);
              }}
            />
            {availableSetupItems(deck, false).map((item) => (
              <SheetButton
                key={item.id}
                label={item.label}
                disabled={item.disabled}
                onClick={() => {
                  setSetupOpen(false);
                  actions[item.id]?.();
                }}
              />
            ))}
          </div>
        </SheetContent>
      </Sheet>

      <Sheet open={setlistOpen} onOpenChange={setSetlistOpen}>
        <SheetContent side="bottom">
          <SheetHeader>
            <SheetTitle>Setlist</SheetTitle>
          </SheetHeader>
          <RunSetlistPanel deck={deck} onJumped={() => setSetlistOpen(false)} />
        </SheetContent>
      </Sheet>

      <Dialog open={confirmExit} onOpenChange={setConfirmExit}>
        <DialogContent showCloseButton={false}>
          <DialogHeader>
            <DialogTitle>Leave the deck?</DialogTitle>
            <DialogDescription>Screens stay on this slide.</DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setConfirmExit(false)}>
              Stay
            </Button>
            <Button
              onClick={() => {
                setConfirmExit(false);
                exit.go();
              }}
            >
              Leave
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}

function SheetButton({
  label,
  disabled,
  onClick,
}: {
  label: string;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className="rounded-md px-3 py-2 text-left text-sm hover:bg-white/10 disabled:opacity-40"
    >
      {label}
    </button>
  );
}
