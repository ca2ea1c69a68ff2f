// The run deck on windows at least 1024 px wide: a header with the show's
// state and the share tools, the setlist beside the live and next cards, the
// slide strip and the transport bar.
import { useRef, useState, useLayoutEffect } from 'react';
import { BrandMark, cn } from '../../../core/kit';
import { ResizableColumns } from '../../../core/layout/resizable-columns';
import { BackgroundAudioControls, BackgroundAudioPill } from '../../../present/players';
import type { DesktopLanShare } from '../run-deck-types';
import type { RunDeckViewModel } from '../use-run-deck';
import { DeckStatusChip, DeckSyncChip } from './deck-chips';
import {
  BibleToggle,
  ExitLink,
  positionText,
  SetupMenu,
  ShortcutsButton,
  type DeckExit,
} from './deck-header-parts';
import { DeckLiveCard } from './deck-live-card';
import { DeckNextCard } from './deck-next-card';
import { DeckNotices } from './deck-notice';
import { DeckOutputToolbar } from './deck-output-toolbar';
import { RunSetlistPanel } from './run-setlist-panel';
import { DeckSlideStrip } from './deck-slide-strip';
import { DeckTransport } from './deck-transport';
import {
  OverlayApplyBar,
  OverlayLayersRail,
  OverlayUndoToast,
  OverlayClearDialog,
} from '../../overlay-editor';
import { useMinWidth } from './use-min-width';
import type { BackgroundAudioTransport } from '../../../present/players';
import type { ReactNode } from 'react';

export interface RunDeckLayoutProps {
  deck: RunDeckViewModel;
  lanShare: DesktopLanShare;
  exit: DeckExit;
  audio: BackgroundAudioTransport | null;
  /** The Bible mode's panel, shown instead of the body while it is open. */
  biblePanel?: ReactNode;
}

/** Follows an element's height, for sizes that depend on the room left. */
export function useElementHeight<T extends HTMLElement>() {
  const ref = useRef<T | null>(null);
  const [height, setHeight] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (element === null) return;
    const measure = () => setHeight(element.clientHeight || window.innerHeight);
    measure();
    if (typeof ResizeObserver === 'undefined') {
      window.addEventListener('resize', measure);
      return () => window.removeEventListener('resize', measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return { ref, height };
}

export function AudioPill({ audio }: { audio: BackgroundAudioTransport | null }) {
  if (audio === null) return null;
  const focusControls = () => {
    const bar = document.querySelector<HTMLElement>('[data-slot="deck-audio-bar"]');
    bar?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
    bar?.focus();
  };
  return <BackgroundAudioPill transport={audio} onPress={focusControls} />;
}

export function AudioBar({ audio }: { audio: BackgroundAudioTransport | null }) {
  if (audio === null) return null;
  return (
    <div data-slot="deck-audio-bar" tabIndex={-1} className="outline-none">
      <BackgroundAudioControls transport={audio} />
    </div>
  );
}

export function RunDeckWideLayout({ deck, lanShare, exit, audio, biblePanel }: RunDeckLayoutProps) {
  const roomy = useMinWidth(1280);
  const { ref: bodyRef, height: bodyHeight } = useElementHeight<HTMLDivElement>();
  const editingOverlays = deck.overlayEditor.editing;
  const leftDefault = `${Math.round(Math.min(640, Math.max(280, window.innerWidth * 0.22)))}px`;

  const right = deck.empty ? (
    <div className="flex h-full flex-col items-center justify-center gap-3 p-8 text-center">
      <h2 className="text-xl font-semibold text-white">Nothing to run yet</h2>
      <p className="text-sm text-white/60">This setlist has no songs or media.</p>
      <button
        type="button"
        onClick={() => deck.setPanel('add', true)}
        className="rounded-md bg-white px-3 py-1.5 text-sm font-medium text-black hover:bg-white/90"
      >
        Add songs
      </button>
      <a
        href={exit.href}
        onClick={(event) => {
          event.preventDefault();
          exit.go();
        }}
        className="rounded-md border border-white/15 px-3 py-1.5 text-sm text-white hover:bg-white/10"
      >
        Back to setlist
      </a>
    </div>
  ) : (
    // The transport stays pinned under the scrolling cards, so Previous, Next
    // and Blackout are on screen at any window height.
    <div className="flex h-full min-h-0 flex-col">
      <div ref={bodyRef} className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-4 pb-3">
        <DeckNotices deck={deck} slim />
        <AudioPill audio={audio} />
        <div
          className={cn(
            'grid gap-4',
            editingOverlays ? 'grid-cols-[clamp(11rem,16vw,17rem)_1fr_1fr]' : 'grid-cols-2',
          )}
        >
          {editingOverlays && (
            <OverlayLayersRail editor={deck.overlayEditor} look={deck.derived.look} />
          )}
          <div className="flex min-w-0 flex-col gap-2">
            <DeckLiveCard deck={deck} />
            {editingOverlays && <OverlayApplyBar editor={deck.overlayEditor} />}
          </div>
          <DeckNextCard deck={deck} />
        </div>
        <DeckSlideStrip deck={deck} layout="wide" resizable bodyHeightPx={bodyHeight} />
        <AudioBar audio={audio} />
      </div>
      <div className="shrink-0 px-4 pb-4">
        <DeckTransport deck={deck} />
      </div>
      <OverlayUndoToast editor={deck.overlayEditor} />
      <OverlayClearDialog editor={deck.overlayEditor} />
    </div>
  );

  return (
    <div data-layout="wide" className="flex h-full flex-col bg-[#0b0b0c] text-white">
      <header className="flex h-16 shrink-0 items-center gap-3 border-b border-white/10 px-4">
        <BrandMark variant="optical" className="size-7" />
        <ExitLink exit={exit} />
        <div className="flex min-w-0 flex-col leading-tight">
          <h1 className="truncate text-sm font-semibold">{deck.title}</h1>
          {roomy && <span className="text-xs text-white/50">{deck.controllerText}</span>}
        </div>
        <DeckStatusChip status={deck.derived.status} />
        <AudioPill audio={audio} />
        {roomy && !deck.empty && (
          <span data-slot="deck-position" className="text-xs text-white/60">
            {positionText(deck, false)}
          </span>
        )}
        <div className={cn('ml-auto flex items-center gap-2')}>
          <DeckSyncChip ready={deck.deck.deckReady} />
          <DeckOutputToolbar
            deck={deck}
            lanShare={lanShare}
            shareClicker
            overlays={{
              editing: deck.overlayEditor.editing,
              toggle: () => deck.overlayEditor.setEditing(!deck.overlayEditor.editing),
            }}
          />
          <ShortcutsButton deck={deck} />
          {biblePanel !== undefined && <BibleToggle deck={deck} />}
          <SetupMenu deck={deck} />
        </div>
      </header>
      <div className="min-h-0 flex-1">
        {deck.bible.open && biblePanel !== undefined ? (
          biblePanel
        ) : (
          <ResizableColumns
            id="run-deck-nav"
            layout="desktop"
            leftDefault={leftDefault}
            leftMin="280px"
            leftMax="640px"
            left={<RunSetlistPanel deck={deck} />}
            right={right}
          />
        )}
      </div>
    </div>
  );
}
