// Header pieces both layouts share: the exit link, the place in the setlist,
// the shortcut and Bible buttons and the "Setup" menu.
import { BookOpen, Keyboard, LogOut, Settings } from 'lucide-react';
import type { MouseEvent } from 'react';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from '../../../core/kit';
import { setupMenuItems, type SetupItem, type SetupItemId } from '../run-deck-menu';
import type { RunDeckViewModel } from '../use-run-deck';

export interface DeckExit {
  href: string;
  go(): void;
}

export function ExitLink({ exit, compact }: { exit: DeckExit; compact?: boolean }) {
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    exit.go();
  };
  return (
    <a
      href={exit.href}
      aria-label="Exit run deck"
      onClick={onClick}
      className="inline-flex h-8 items-center gap-1.5 rounded-md px-2 text-sm text-white/80 hover:bg-white/10"
    >
      <LogOut aria-hidden="true" className="size-4 rotate-180" />
      {!compact && 'Exit'}
    </a>
  );
}

export function positionText(deck: RunDeckViewModel, short: boolean): string {
  const { songIndex, slideIndex } = deck.deck;
  const { songCount, slideCount } = deck.derived;
  return short
    ? `Song ${songIndex + 1}/${songCount} · Slide ${slideIndex + 1}/${slideCount}`
    : `Song ${songIndex + 1} of ${songCount} · Slide ${slideIndex + 1} of ${slideCount}`;
}

export function ShortcutsButton({ deck }: { deck: RunDeckViewModel }) {
  return (
    <button
      type="button"
      title="Keyboard shortcuts (?)"
      aria-label="Keyboard shortcuts"
      onClick={() => deck.setPanel('shortcuts', true)}
      className="inline-flex size-8 items-center justify-center rounded-md text-white/80 hover:bg-white/10"
    >
      <Keyboard aria-hidden="true" className="size-4" />
    </button>
  );
}

export function BibleToggle({ deck }: { deck: RunDeckViewModel }) {
  return (
    <button
      type="button"
      data-slot="bible-toggle"
      aria-pressed={deck.bible.open}
      onClick={() => deck.bible.toggle()}
      className={cn(
        'inline-flex h-8 items-center gap-1.5 rounded-md px-2 text-sm hover:bg-white/10',
        deck.bible.open ? 'bg-white/15 text-white' : 'text-white/80',
      )}
    >
      <BookOpen aria-hidden="true" className="size-4" />
      Bible
      <span className="rounded bg-white/10 px-1 text-[9px]">Beta</span>
    </button>
  );
}

function editCurrentSong(deck: RunDeckViewModel, focusAudio: boolean): void {
  const entry = deck.entries[deck.deck.songIndex];
  if (entry !== undefined) void deck.songEdits.editSong.openFor(entry.entryId, focusAudio);
}

/** The setup items this deck can act on. */
export function setupActions(deck: RunDeckViewModel): Partial<Record<SetupItemId, () => void>> {
  return {
    look: () => deck.look.openDialog(),
    editSong: () => editCurrentSong(deck, false),
    songAudio: () => editCurrentSong(deck, true),
    add: () => deck.setPanel('add', true),
    addScripture: () => deck.setPanel('addScripture', true),
    confidence: () => deck.openConfidenceMonitor(),
    shortcuts: () => deck.setPanel('shortcuts', true),
  };
}

export function availableSetupItems(deck: RunDeckViewModel, wide: boolean): SetupItem[] {
  const actions = setupActions(deck);
  return setupMenuItems(deck.derived.current, deck.setlist.busy, wide).filter(
    (item) => actions[item.id] !== undefined,
  );
}

export function SetupMenu({ deck }: { deck: RunDeckViewModel }) {
  const actions = setupActions(deck);
  return (
    <DropdownMenu>
      <DropdownMenuTrigger className="inline-flex h-8 items-center gap-1.5 rounded-md px-2 text-sm text-white/80 hover:bg-white/10">
        <Settings aria-hidden="true" className="size-4" />
        Setup
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="w-72">
        {availableSetupItems(deck, true).map((item) => (
          <DropdownMenuItem
            key={item.id}
            disabled={item.disabled}
            onSelect={() => actions[item.id]?.()}
          >
            <span className="flex flex-col">
              <span>{item.label}</span>
              <span className="text-xs text-muted-foreground">{item.subline}</span>
            </span>
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
