// One library item offered for adding to a program: its kind icon, its title
// and meta line, and the caller's add control. The builder's song rows may
// also be dragged onto the setlist.
import type { DragEvent, ReactNode } from 'react';
import { cn } from '../../../core/kit';
import type { VirtualRowProps } from '../../../core/virtual-list';
import { MediaKindIcon, type EntryKind } from './media-kind-icon';

export interface LibraryAddRowProps {
  kind: EntryKind;
  title: string;
  meta: string;
  /**
   * The add control. It is the caller's: the builder's round "+" adds to the
   * setlist, the run deck's labelled "Add" to the program running.
   */
  children: ReactNode;
  /** Given only while the row may be dragged. */
  drag?: { onStart: (event: DragEvent<HTMLLIElement>) => void; onEnd?: () => void };
  /** Its place in a virtual list, where the list draws only the rows in view. */
  rowProps?: VirtualRowProps;
  className?: string;
}

export function LibraryAddRow({
  kind,
  title,
  meta,
  children,
  drag,
  rowProps,
  className,
}: LibraryAddRowProps) {
  return (
    <li
      {...rowProps}
      className={cn(
        'flex items-center gap-3 rounded-lg px-2 py-2 hover:bg-white/5',
        drag !== undefined && 'cursor-grab',
        className,
      )}
      draggable={drag !== undefined}
      onDragStart={drag?.onStart}
      onDragEnd={drag?.onEnd}
    >
      <MediaKindIcon kind={kind} />
      <div className="flex min-w-0 flex-1 flex-col">
        <span className="truncate font-medium">{title}</span>
        <span className="truncate text-xs text-muted-foreground">{meta}</span>
      </div>
      {children}
    </li>
  );
}
