// The setlist area: the tag filter and "Select" bar, the rows with their drop
// line, the empty state, and the drag-and-drop that lands library songs and
// moved rows at the place under the pointer.
import { ListMusicIcon, MusicIcon, UploadIcon } from 'lucide-react';
import { useRef, useState, type DragEvent, type ReactNode } from 'react';
import { Button } from '../../core/kit';
import { EmptyState } from '../list/widgets';
import type { ProgramItem } from '../repository/program-records';
import {
  dragPayloadText,
  isHidden,
  parseDragPayload,
  setlistDropIndex,
  type DragPayload,
  type TagFilter,
} from './builder-model';
import { TagLegend } from './tag-legend';

export interface SetlistDragging {
  /** Remembered at drag start; the dropped text is read only when none is. */
  payload: DragPayload | null;
}

/** What a drag over the setlist may ask of the page that started it. */
export interface SetlistDrop {
  /** True while something of ours is dragged and no action runs. */
  enabled: boolean;
  /** The payload remembered at drag start, handed out once. */
  take: () => DragPayload | null;
  peekKind: () => DragPayload['kind'] | null;
}

export function startDrag(
  dragging: SetlistDragging,
  payload: DragPayload,
  event: DragEvent<HTMLElement>,
): void {
  dragging.payload = payload;
  event.dataTransfer.setData('text/plain', dragPayloadText(payload));
  event.dataTransfer.effectAllowed = payload.kind === 'library' ? 'copy' : 'move';
}

function DropLine() {
  return <li aria-hidden data-drop-line className="h-0.5 rounded-full bg-ring" />;
}

export function SetlistPanel({
  items,
  filter,
  onFilterChange,
  selectMode,
  onSelectModeChange,
  selectionBar,
  drop,
  onDropPayload,
  renderRow,
  countLine,
  onNewSong,
  onUploadMedia,
}: {
  items: readonly ProgramItem[];
  filter: TagFilter;
  onFilterChange: (filter: TagFilter) => void;
  selectMode: boolean;
  onSelectModeChange: (on: boolean) => void;
  /** Shown under the bar in select mode (wide layout). */
  selectionBar: ReactNode;
  drop: SetlistDrop;
  onDropPayload: (payload: DragPayload, index: number) => void;
  renderRow: (item: ProgramItem, place: number) => ReactNode;
  countLine: string;
  onNewSong: () => void;
  onUploadMedia: () => void;
}) {
  const [dropIndex, setDropIndex] = useState<number | null>(null);
  const list = useRef<HTMLDivElement>(null);
  const dropEnabled = drop.enabled;

  const indexAt = (pointerY: number): number => {
    const rows = [...(list.current?.querySelectorAll<HTMLElement>('[data-setlist-row]') ?? [])];
    const shown = setlistDropIndex(
      rows.map((row) => {
        const box = row.getBoundingClientRect();
        return { top: box.top, height: box.height };
      }),
      pointerY,
    );
    // A place among the rows on screen, turned into a place in the whole list.
    const row = rows[shown];
    if (row === undefined) return items.length;
    const place = items.findIndex((item) => item.entryId === row.dataset.entryId);
    return place < 0 ? items.length : place;
  };

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    if (!dropEnabled) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = drop.peekKind() === 'setlist' ? 'move' : 'copy';
    setDropIndex(indexAt(event.clientY));
  };

  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDropIndex(null);
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    if (!dropEnabled) return;
    event.preventDefault();
    const index = indexAt(event.clientY);
    setDropIndex(null);
    const payload = drop.take() ?? parseDragPayload(event.dataTransfer.getData('text/plain'));
    if (payload !== null) onDropPayload(payload, index);
  };

  const dropHandlers = { onDragOver, onDragLeave, onDrop };

  if (items.length === 0)
    return (
      <div {...dropHandlers} className="p-4">
        <EmptyState
          icon={ListMusicIcon}
          title="This setlist is empty"
          description="Add songs or media from the library, or drag them here."
          active={dropIndex !== null}
          actions={
            <>
              <Button className="bg-app-green text-black hover:bg-app-green/90" onClick={onNewSong}>
                <MusicIcon aria-hidden />
                New song
              </Button>
              <Button variant="outline" onClick={onUploadMedia}>
                <UploadIcon aria-hidden />
                Upload media
              </Button>
            </>
          }
        />
      </div>
    );

  const rows: ReactNode[] = [];
  items.forEach((item, place) => {
    if (dropIndex === place) rows.push(<DropLine key="drop-line" />);
    if (!isHidden(item, filter)) rows.push(renderRow(item, place));
  });
  if (dropIndex === items.length) rows.push(<DropLine key="drop-line" />);

  return (
    <div className="flex flex-col gap-3 p-4">
      <div className="sticky top-0 z-10 flex flex-col gap-2 bg-background pb-2">
        <div className="flex flex-wrap items-center gap-2">
          <TagLegend items={items} filter={filter} onFilterChange={onFilterChange} />
          {!selectMode && (
            <Button
              variant="outline"
              size="sm"
              className="ml-auto"
              onClick={() => onSelectModeChange(true)}
            >
              Select
            </Button>
          )}
        </div>
        {selectMode && selectionBar}
      </div>
      <div ref={list} {...dropHandlers}>
        <ul aria-label="Setlist entries" className="flex min-h-24 flex-col gap-2">
          {rows}
        </ul>
      </div>
      <p className="text-sm text-muted-foreground">{countLine}</p>
    </div>
  );
}
