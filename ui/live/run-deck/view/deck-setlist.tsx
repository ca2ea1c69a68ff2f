// The setlist column: every entry of the program, the playing one marked; a
// row jumps to the first slide of its entry, a drag moves it, its menu
// removes it (the live entry stays live either way).
import { GripVertical, MoreHorizontal, Plus } from 'lucide-react';
import { useRef, useState, type DragEvent } from 'react';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from '../../../core/kit';
import type { RunDeckController } from '../use-run-deck';

export function setlistCountText(deck: RunDeckController): string {
  const n = deck.entries.length;
  const count = n === 1 ? '1 item' : `${n} items`;
  return n === 0 ? count : `${count} · ${deck.deck.songIndex + 1} of ${n} playing`;
}

const DRAG_KIND = 'setlist';

/** The drop place: the first row whose middle lies below the pointer, else the end. */
export function dropIndexAt(rowMiddles: readonly number[], pointerY: number): number {
  const index = rowMiddles.findIndex((middle) => middle > pointerY);
  return index === -1 ? rowMiddles.length : index;
}

function draggedEntryId(event: DragEvent<HTMLElement>, dragging: string | null): string | null {
  if (dragging !== null) return dragging;
  try {
    const carried = JSON.parse(event.dataTransfer.getData('text/plain')) as unknown;
    if (
      typeof carried === 'object' &&
      carried !== null &&
      (carried as { kind?: unknown }).kind === DRAG_KIND &&
      typeof (carried as { entryId?: unknown }).entryId === 'string'
    )
      return (carried as { entryId: string }).entryId;
  } catch {
    // Not one of our rows.
  }
  return null;
}

export function DeckSetlist({
  deck,
  onJumped,
}: {
  deck: RunDeckController;
  /** Called after a row's jump, so a sheet holding the list can close; the sheet form has no dragging. */
  onJumped?: () => void;
}) {
  const sheet = onJumped !== undefined;
  const busy = deck.setlist.busy;
  const list = useRef<HTMLOListElement>(null);
  const [dragging, setDragging] = useState<string | null>(null);
  const [dropAt, setDropAt] = useState<number | null>(null);

  const rowMiddles = () =>
    Array.from(list.current?.querySelectorAll<HTMLElement>('[data-slot="setlist-row"]') ?? []).map(
      (row) => {
        const box = row.getBoundingClientRect();
        return box.top + box.height / 2;
      },
    );

  const onDrop = (event: DragEvent<HTMLOListElement>) => {
    event.preventDefault();
    const entryId = draggedEntryId(event, dragging);
    const index = dropIndexAt(rowMiddles(), event.clientY);
    setDragging(null);
    setDropAt(null);
    if (entryId === null || busy) return;
    // The index names the row the entry goes before, counted before the move;
    // just above or below itself it stays where it is.
    const from = deck.entries.findIndex((item) => item.entryId === entryId);
    if (index === from || index === from + 1) return;
    void deck.setlist.reorder(entryId, index);
  };

  return (
    <section aria-label="Setlist" className="flex min-h-0 flex-col gap-2 p-3">
      <header className="flex items-baseline justify-between gap-2">
        <h2 className="text-sm font-semibold text-white">Setlist</h2>
        <span data-slot="setlist-count" className="ml-auto text-xs text-white/60">
          {setlistCountText(deck)}
        </span>
        <button
          type="button"
          aria-label="Add a song or media"
          title="Add a song or media"
          disabled={busy}
          onClick={() => deck.setPanel('add', true)}
          className="inline-flex size-6 items-center justify-center rounded-full bg-white/10 text-white hover:bg-white/20 disabled:opacity-40"
        >
          <Plus aria-hidden="true" className="size-3.5" />
        </button>
      </header>
      {deck.editError !== '' && (
        <p role="alert" className="text-xs text-red-300">
          {deck.editError}
        </p>
      )}
      {deck.empty ? (
        <p className="text-sm text-white/60">
          Add a song or media from the library, or open the setlist builder.
        </p>
      ) : (
        <ol
          ref={list}
          className="flex flex-col gap-1 overflow-y-auto"
          onDragOver={(event) => {
            if (sheet || busy) return;
            event.preventDefault();
            event.dataTransfer.dropEffect = 'move';
            setDropAt(dropIndexAt(rowMiddles(), event.clientY));
          }}
          onDragLeave={(event) => {
            if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDropAt(null);
          }}
          onDrop={onDrop}
        >
          {deck.entries.map((item, index) => {
            const playing = index === deck.deck.songIndex;
            const title = item.song.title;
            return (
              <li
                key={item.entryId}
                data-slot="setlist-row"
                data-entry-id={item.entryId}
                draggable={!sheet && !busy}
                onDragStart={(event) => {
                  event.dataTransfer.setData(
                    'text/plain',
                    JSON.stringify({ kind: DRAG_KIND, entryId: item.entryId }),
                  );
                  event.dataTransfer.effectAllowed = 'move';
                  setDragging(item.entryId);
                }}
                onDragEnd={() => {
                  setDragging(null);
                  setDropAt(null);
                }}
                className={cn(
                  'group flex items-center gap-1 border-t-2 border-transparent',
                  dropAt === index && 'border-emerald-400',
                )}
              >
                {!sheet && (
                  <GripVertical aria-hidden="true" className="size-3.5 shrink-0 text-white/30" />
                )}
                <button
                  type="button"
                  aria-current={playing ? 'true' : undefined}
                  onClick={() => {
                    deck.jump(index, 0);
                    onJumped?.();
                  }}
                  className={cn(
                    'flex min-w-0 flex-1 items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm',
                    playing
                      ? 'bg-emerald-500/15 text-emerald-100'
                      : 'text-white/85 hover:bg-white/5',
                  )}
                >
                  <span className="w-5 text-right text-xs text-white/50">{index + 1}</span>
                  <span className="min-w-0 flex-1 truncate">{title}</span>
                  <span className="text-[10px] text-white/40 uppercase">{item.song.kind}</span>
                </button>
                <DropdownMenu>
                  <DropdownMenuTrigger
                    aria-label={`More actions for ${title}`}
                    disabled={busy}
                    className="inline-flex size-7 shrink-0 items-center justify-center rounded-md text-white/60 hover:bg-white/10 disabled:opacity-40"
                  >
                    <MoreHorizontal aria-hidden="true" className="size-4" />
                  </DropdownMenuTrigger>
                  <DropdownMenuContent align="end">
                    {item.song.kind === 'song' && (
                      <DropdownMenuItem
                        disabled={busy}
                        onSelect={() => void deck.songEdits.editSong.openFor(item.entryId)}
                      >
                        Edit
                      </DropdownMenuItem>
                    )}
                    <DropdownMenuItem
                      disabled={busy}
                      onSelect={() => void deck.setlist.remove(item.entryId)}
                    >
                      {deck.setlist.pendingKey === `rm:${item.entryId}` ? 'Removing…' : 'Remove'}
                    </DropdownMenuItem>
                  </DropdownMenuContent>
                </DropdownMenu>
              </li>
            );
          })}
          {dropAt === deck.entries.length && (
            <li aria-hidden="true" className="h-0.5 rounded bg-emerald-400" />
          )}
        </ol>
      )}
    </section>
  );
}
