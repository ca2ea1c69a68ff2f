// The setlist column: every entry of the program, the playing one marked; a
// row jumps to the first slide of its entry, a drag moves it, its tools give
// a song another theme, tag the entry, play its background music or remove
// it (the live entry stays live either way). A tag legend filters the rows;
// the sheet form folds the played entries into one row; the list follows the
// live row.
import { Check, GripVertical, MoreHorizontal, Plus, Tag as TagIcon } from 'lucide-react';
import {
  memo,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type RefObject,
} from 'react';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from '../../../core/kit';
import { SongThemePicker } from '../../../library/themes/song-theme-picker';
import { EntryTagDialog, EntryTagStripe, TagLegend } from '../../../programs/builder';
import { MediaKindIcon, type EntryKind } from '../../../programs/list/widgets';
import type { EntryTag } from '../../../programs/repository/program-records';
import {
  followScrollTop,
  setlistRows,
  setlistRowSubline,
  type SetlistRow,
} from '../setlist-panel-model';
import type { RunDeckItem, RunDeckInputs } from '../run-deck-types';
import type { RunDeckViewModel } from '../use-run-deck';

export function setlistCountText(deck: RunDeckViewModel): string {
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

const KNOWN_KINDS: readonly string[] = ['song', 'scripture', 'image', 'video', 'deck', 'slides'];
const entryKind = (kind: string): EntryKind =>
  KNOWN_KINDS.includes(kind) ? (kind as EntryKind) : 'image';

const prefersReducedMotion = () =>
  typeof window.matchMedia === 'function' &&
  window.matchMedia('(prefers-reduced-motion: reduce)').matches;

/** Keeps the live row in sight: scrolls the list when the row lies outside it. */
function useFollowLiveRow(list: RefObject<HTMLOListElement | null>, key: string) {
  useEffect(() => {
    const box = list.current;
    const row = box?.querySelector<HTMLElement>('[data-slot="setlist-row"][data-current="true"]');
    if (!box || !row) return;
    const listBox = box.getBoundingClientRect();
    const rowBox = row.getBoundingClientRect();
    const top = followScrollTop(
      { top: listBox.top, height: box.clientHeight, scrollTop: box.scrollTop },
      { top: rowBox.top, height: rowBox.height },
    );
    if (top === null) return;
    const behavior = prefersReducedMotion() ? 'auto' : 'smooth';
    box.scrollTo?.({ top, behavior });
  }, [list, key]);
}

export function RunSetlistPanel({
  deck,
  onJumped,
}: {
  deck: RunDeckViewModel;
  /** Called after a row's jump, so a sheet holding the list can close; the sheet form has no dragging. */
  onJumped?: () => void;
}) {
  const sheet = onJumped !== undefined;
  const busy = deck.setlist.busy;
  const list = useRef<HTMLOListElement>(null);
  const [dragging, setDragging] = useState<string | null>(null);
  const [dropAt, setDropAt] = useState<number | null>(null);
  const [unfolded, setUnfolded] = useState(false);
  const [tagging, setTagging] = useState<RunDeckItem | null>(null);
  const [tagError, setTagError] = useState('');

  const { songIndex, slideIndex } = deck.deck;
  const rows = setlistRows({
    entries: deck.entries,
    songIndex,
    filter: deck.tagFilter,
    foldPlayed: sheet && !unfolded,
  });
  const liveEntryId = deck.entries[songIndex]?.entryId ?? '';
  useFollowLiveRow(list, `${liveEntryId}:${songIndex}:${rows.length}`);

  // The drop place counted in the whole setlist: the shown row under the
  // pointer names the entry the moved one goes before.
  const dropIndex = (pointerY: number): number => {
    const shown = Array.from(
      list.current?.querySelectorAll<HTMLElement>('[data-slot="setlist-row"]') ?? [],
    );
    const at = dropIndexAt(
      shown.map((row) => {
        const box = row.getBoundingClientRect();
        return box.top + box.height / 2;
      }),
      pointerY,
    );
    const row = shown[at];
    if (row === undefined) return deck.entries.length;
    const index = deck.entries.findIndex((item) => item.entryId === row.dataset.entryId);
    return index < 0 ? deck.entries.length : index;
  };

  const onDrop = (event: DragEvent<HTMLOListElement>) => {
    event.preventDefault();
    const entryId = draggedEntryId(event, dragging);
    const index = dropIndex(event.clientY);
    setDragging(null);
    setDropAt(null);
    if (entryId === null || busy) return;
    // The index names the row the entry goes before, counted before the move;
    // just above or below itself it stays where it is.
    const from = deck.entries.findIndex((item) => item.entryId === entryId);
    if (index === from || index === from + 1) return;
    void deck.setlist.reorder(entryId, index);
  };

  const openTag = (item: RunDeckItem) => {
    setTagError('');
    setTagging(item);
  };

  // The rows get one set of actions for the deck's life, which reads the deck as it is at
  // the press, so a step re-renders only the rows whose own look changed.
  const latest = useRef({ deck, onJumped, openTag });
  useLayoutEffect(() => {
    latest.current = { deck, onJumped, openTag };
  });
  const actions = useMemo<SetlistRowActions>(
    () => ({
      jump: (index) => {
        latest.current.deck.jump(index, 0);
        latest.current.onJumped?.();
      },
      openTag: (item) => latest.current.openTag(item),
      assignTheme: (songId, themeId) =>
        void latest.current.deck.rowTools.assignTheme(songId, themeId),
      editSong: (entryId) => void latest.current.deck.songEdits.editSong.openFor(entryId),
      playMusic: (index) => {
        latest.current.deck.rowTools.playBackgroundMusic(index);
        latest.current.onJumped?.();
      },
      remove: (entryId) => void latest.current.deck.setlist.remove(entryId),
      dragStart: setDragging,
      dragEnd: () => {
        setDragging(null);
        setDropAt(null);
      },
    }),
    [],
  );
  const saveTag = (tag: EntryTag | null) => {
    if (tagging === null) return;
    void deck.setlist.saveTag(tagging.entryId, tag).then((failure) => {
      if (failure === null) setTagging(null);
      else setTagError(failure);
    });
  };

  const slideCounts = deck.derived.slidesOf;
  const ready = deck.derived.status === 'ready';
  const pendingKey = deck.setlist.pendingKey;
  const themePendingSongId = deck.rowTools.themePendingSongId;
  const renderRow = (row: Extract<SetlistRow, { kind: 'entry' }>) => {
    const { item, index } = row;
    return (
      <SetlistEntryRow
        key={item.entryId}
        item={item}
        index={index}
        current={row.current}
        played={row.played}
        next={row.next}
        subline={setlistRowSubline(
          { current: row.current, slideCount: slideCounts[index]?.length ?? 0 },
          { ready, slideIndex },
        )}
        sheet={sheet}
        busy={busy}
        dropTarget={dropAt === index}
        themes={deck.themes}
        themePending={item.song.kind === 'song' && themePendingSongId === item.song.id}
        removing={pendingKey === `rm:${item.entryId}`}
        actions={actions}
      />
    );
  };

  const playedShown = sheet && unfolded && songIndex > 0;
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
      <TagLegend
        items={deck.entries}
        filter={deck.tagFilter}
        onFilterChange={deck.setTagFilter}
        dense
        className="gap-1.5"
      />
      {deck.empty ? (
        <p className="text-sm text-white/60">
          Add a song or media from the library, or open the setlist builder.
        </p>
      ) : (
        <ol
          ref={list}
          aria-label="Setlist entries"
          className="flex flex-col gap-1 overflow-y-auto"
          onDragOver={(event) => {
            if (sheet || busy) return;
            event.preventDefault();
            event.dataTransfer.dropEffect = 'move';
            setDropAt(dropIndex(event.clientY));
          }}
          onDragLeave={(event) => {
            if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDropAt(null);
          }}
          onDrop={onDrop}
        >
          {playedShown && (
            <li>
              <button
                type="button"
                onClick={() => setUnfolded(false)}
                className="px-2 py-1 text-xs text-white/60 underline-offset-2 hover:underline"
              >
                Hide played songs
              </button>
            </li>
          )}
          {rows.map((row) =>
            row.kind === 'fold' ? (
              <li key="played-fold">
                <button
                  type="button"
                  data-slot="setlist-played-fold"
                  onClick={() => setUnfolded(true)}
                  className="flex w-full min-w-0 items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm text-white/45 hover:bg-white/5"
                >
                  <Check aria-hidden="true" className="size-4 shrink-0 text-emerald-400/70" />
                  <span className="truncate">{row.text}</span>
                </button>
              </li>
            ) : (
              renderRow(row)
            ),
          )}
          {dropAt === deck.entries.length && (
            <li aria-hidden="true" className="h-0.5 rounded bg-emerald-400" />
          )}
        </ol>
      )}
      <EntryTagDialog
        open={tagging !== null}
        tag={tagging?.tag ?? null}
        pending={tagging !== null && deck.setlist.pendingKey === `tag:${tagging.entryId}`}
        error={tagError}
        onOpenChange={(open) => {
          if (!open) setTagging(null);
        }}
        onSave={saveTag}
      />
    </section>
  );
}

interface SetlistRowActions {
  jump: (index: number) => void;
  openTag: (item: RunDeckItem) => void;
  assignTheme: (songId: string, themeId: string | null) => void;
  editSong: (entryId: string) => void;
  playMusic: (index: number) => void;
  remove: (entryId: string) => void;
  dragStart: (entryId: string) => void;
  dragEnd: () => void;
}

interface SetlistEntryRowProps {
  item: RunDeckItem;
  index: number;
  current: boolean;
  played: boolean;
  next: boolean;
  subline: string;
  sheet: boolean;
  busy: boolean;
  /** The drop place of a drag lies just above this row. */
  dropTarget: boolean;
  themes: RunDeckInputs['themes'];
  themePending: boolean;
  removing: boolean;
  actions: SetlistRowActions;
}

/** One entry's row: its jump button and its tools (theme, tag, menu). */
const SetlistEntryRow = memo(function SetlistEntryRow({
  item,
  index,
  current,
  played,
  next,
  subline,
  sheet,
  busy,
  dropTarget,
  themes,
  themePending,
  removing,
  actions,
}: SetlistEntryRowProps) {
  const title = item.song.title;
  const isSong = item.song.kind === 'song';
  const canPlayMusic = isSong && Boolean(item.song.backgroundAudio?.src);
  return (
    <li
      data-slot="setlist-row"
      data-entry-id={item.entryId}
      data-current={current ? 'true' : undefined}
      draggable={!sheet && !busy}
      onDragStart={(event) => {
        event.dataTransfer.setData(
          'text/plain',
          JSON.stringify({ kind: DRAG_KIND, entryId: item.entryId }),
        );
        event.dataTransfer.effectAllowed = 'move';
        actions.dragStart(item.entryId);
      }}
      onDragEnd={actions.dragEnd}
      className={cn(
        'group relative flex items-center gap-1 border-t-2 border-transparent pl-1.5',
        dropTarget && 'border-emerald-400',
      )}
    >
      {item.tag !== null && (
        <EntryTagStripe
          title={title}
          tag={item.tag}
          disabled={busy}
          onEdit={() => actions.openTag(item)}
        />
      )}
      {!sheet && <GripVertical aria-hidden="true" className="size-3.5 shrink-0 text-white/30" />}
      <button
        type="button"
        aria-current={current ? 'true' : undefined}
        onClick={() => actions.jump(index)}
        className={cn(
          'relative flex min-w-0 flex-1 items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm',
          current ? 'bg-emerald-500/15 text-emerald-100' : 'text-white/85 hover:bg-white/5',
          played && 'text-white/45',
        )}
      >
        {current && (
          <span aria-hidden="true" className="absolute inset-y-1 left-0 w-0.5 rounded bg-white" />
        )}
        <span className="w-5 text-right text-xs text-white/50">{index + 1}</span>
        {played ? (
          <Check aria-hidden="true" className="size-4 shrink-0 text-emerald-400/70" />
        ) : (
          <MediaKindIcon
            kind={entryKind(item.song.kind)}
            className="size-6 rounded-md bg-white/10 text-white/60 [&_svg]:size-3.5"
          />
        )}
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="truncate">{title}</span>
          <span data-slot="setlist-row-subline" className="text-[11px] leading-tight text-white/50">
            {subline}
          </span>
        </span>
        {next && (
          <span className="rounded bg-amber-400/15 px-1.5 text-[10px] font-semibold text-amber-300">
            NEXT
          </span>
        )}
      </button>
      <div
        data-slot="setlist-row-tools"
        // Off the live row the tools give their width back to the title
        // until the row is hovered or holds the focus, or a menu of theirs is
        // open (it stays anchored to them); touch screens keep them.
        className={cn(
          'shrink-0 items-center gap-0.5',
          current
            ? 'flex'
            : 'hidden group-focus-within:flex group-hover:flex has-[[data-state=open]]:flex [@media(hover:none)]:flex',
        )}
      >
        {isSong && (
          <SongThemePicker
            songTitle={title}
            themeId={item.song.themeId ?? null}
            themes={themes}
            pending={themePending}
            disabled={busy}
            onChange={(themeId) => actions.assignTheme(item.song.id, themeId)}
          />
        )}
        {item.tag === null && (
          <button
            type="button"
            aria-label={`Add tag to ${title}`}
            title="Add tag"
            disabled={busy}
            onClick={() => actions.openTag(item)}
            className="inline-flex size-7 items-center justify-center rounded-md text-white/60 hover:bg-white/10 disabled:opacity-40"
          >
            <TagIcon aria-hidden="true" className="size-3.5" />
          </button>
        )}
        <EntryActionsMenu
          title={title}
          busy={busy}
          removing={removing}
          onEdit={isSong ? () => actions.editSong(item.entryId) : undefined}
          onPlayMusic={canPlayMusic ? () => actions.playMusic(index) : undefined}
          onRemove={() => actions.remove(item.entryId)}
        />
      </div>
    </li>
  );
});

/** A row's "More actions for …" menu: Edit and Play background music where they apply, Remove. */
function EntryActionsMenu({
  title,
  busy,
  removing,
  onEdit,
  onPlayMusic,
  onRemove,
}: {
  title: string;
  busy: boolean;
  removing: boolean;
  onEdit?: () => void;
  onPlayMusic?: () => void;
  onRemove: () => void;
}) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger
        aria-label={`More actions for ${title}`}
        disabled={busy}
        className="inline-flex size-7 shrink-0 items-center justify-center rounded-md text-white/60 hover:bg-white/10 disabled:opacity-40"
      >
        <MoreHorizontal aria-hidden="true" className="size-4" />
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {onEdit && (
          <DropdownMenuItem disabled={busy} onSelect={onEdit}>
            Edit
          </DropdownMenuItem>
        )}
        {onPlayMusic && (
          <DropdownMenuItem disabled={busy} onSelect={onPlayMusic}>
            Play background music
          </DropdownMenuItem>
        )}
        <DropdownMenuItem disabled={busy} onSelect={onRemove}>
          {removing ? 'Removing…' : 'Remove'}
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
