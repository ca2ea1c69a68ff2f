// The keyboard-first overlay of the app shell: one list of commands, songs and
// Bible verses for what the operator types.
import { useNavigate } from '@tanstack/react-router';
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { openAudienceOutput, openConfidenceMonitor } from '../../present/windows';
import { cn } from '../../core/kit';
import {
  paletteList,
  PALETTE_SONG_LIMIT,
  type PaletteAction,
  type PaletteItem,
} from './palette-items';
import { useBibleHits, type BibleSearch } from './use-bible-hits';
import { useSongHits, type SongSearch } from './use-song-hits';

export interface CommandPaletteProps {
  open: boolean;
  onClose: () => void;
  /** The Bible search; the window's own index unless a test gives another. */
  searchBible?: BibleSearch;
  /** The library's song search; without it, songs come from the warm cache alone. */
  searchSongs?: SongSearch;
}

export function CommandPalette({ open, onClose, searchBible, searchSongs }: CommandPaletteProps) {
  // Mounted only while open, so every opening starts with an empty query and
  // the first row selected.
  if (!open) return null;
  return <PalettePanel onClose={onClose} searchBible={searchBible} searchSongs={searchSongs} />;
}

function ignoreFailure(call: Promise<unknown>): void {
  call.catch(() => {
    // The output-window buttons show whether the window came up.
  });
}

function PalettePanel({
  onClose,
  searchBible,
  searchSongs,
}: {
  onClose: () => void;
  searchBible?: BibleSearch;
  searchSongs?: SongSearch;
}) {
  const navigate = useNavigate();
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);
  const bible = useBibleHits(query, searchBible);
  const songs = useSongHits(query, PALETTE_SONG_LIMIT, searchSongs);
  const items = paletteList(query, bible, songs);
  const current = Math.min(selected, items.length - 1);
  const listRef = useRef<HTMLDivElement>(null);

  const perform = (action: PaletteAction) => {
    switch (action.kind) {
      case 'navigate':
        void navigate({ to: action.to });
        break;
      case 'open-output':
        ignoreFailure(openAudienceOutput());
        break;
      case 'open-confidence':
        ignoreFailure(openConfidenceMonitor());
        break;
    }
  };

  const run = (item: PaletteItem | undefined) => {
    if (item === undefined) return;
    perform(item.action);
    // Closing unmounts the panel, which also clears the query and selection.
    onClose();
  };

  // Read by the window listener, which is attached once per opening.
  const latest = useRef({ items, current, run, onClose });
  useEffect(() => {
    latest.current = { items, current, run, onClose };
  });

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const { items: rows, current: index, run: runRow, onClose: close } = latest.current;
      switch (event.key) {
        case 'Escape':
          event.preventDefault();
          close();
          break;
        case 'ArrowDown':
          event.preventDefault();
          setSelected(Math.max(0, Math.min(index + 1, rows.length - 1)));
          break;
        case 'ArrowUp':
          event.preventDefault();
          setSelected(Math.max(index - 1, 0));
          break;
        case 'Enter':
          event.preventDefault();
          runRow(rows[index]);
          break;
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  // Keep the selected row in sight when the arrows move past the list's edge.
  useEffect(() => {
    const row = listRef.current?.querySelector('[aria-selected="true"]');
    row?.scrollIntoView?.({ block: 'nearest' });
  }, [current]);

  const activeItem = items.at(current);
  const activeId = activeItem ? `palette-row-${activeItem.id}` : undefined;

  return createPortal(
    <div
      data-slot="command-palette-backdrop"
      className="fixed inset-0 z-[100] bg-black/70"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Command palette"
        className="absolute top-[12vh] left-1/2 w-[calc(100%-2rem)] max-w-[512px] -translate-x-1/2 overflow-hidden rounded-xl border border-white/15 bg-[#121212] text-white shadow-2xl"
      >
        <input
          autoFocus
          type="text"
          role="combobox"
          aria-expanded="true"
          aria-controls="command-palette-list"
          aria-activedescendant={activeId}
          placeholder="Search songs, lyrics, or type a command"
          value={query}
          onChange={(event) => {
            setQuery(event.target.value);
            setSelected(0);
          }}
          className="h-11 w-full border-b border-white/10 bg-[#0a0a0a] px-4 text-sm text-white outline-none placeholder:text-white/40"
        />
        <div
          ref={listRef}
          id="command-palette-list"
          role="listbox"
          className="max-h-72 overflow-y-auto p-1"
        >
          {items.length === 0 ? (
            <p className="px-3 py-6 text-center text-sm text-white/50">No matches</p>
          ) : (
            items.map((item, index) => (
              <div
                key={item.id}
                id={`palette-row-${item.id}`}
                role="option"
                aria-selected={index === current}
                className={cn(
                  'flex cursor-pointer flex-col gap-0.5 rounded-md px-3 py-2 text-sm',
                  index === current && 'bg-white/10',
                )}
                onMouseMove={() => {
                  if (index !== current) setSelected(index);
                }}
                onClick={() => {
                  setSelected(index);
                  run(item);
                }}
              >
                <span className="truncate">{item.label}</span>
                {item.hint !== undefined && (
                  <span className="truncate text-xs text-white/50">{item.hint}</span>
                )}
              </div>
            ))
          )}
        </div>
        <p className="border-t border-white/10 px-4 py-2 text-xs text-white/40">
          Arrow keys to move · Enter to run · Esc to close
        </p>
      </div>
    </div>,
    document.body,
  );
}
