// Long lists that put only the rows in view (and a few either side) in the document,
// over @tanstack/react-virtual; no component imports the library but through here.
//
// The rows that are drawn stay in list order in the document, so the keyboard's Tab
// and a screen reader walk them in order; each carries its place in the whole list
// (aria-posinset / aria-setsize) so a reader still tells "12 of 10,000". A row that
// takes the focus scrolls into view and brings its neighbours with it.
//
// A scroll box with no size (a page laid out without a renderer, as in the unit tests)
// draws every row, as a plain list would.
import {
  observeElementRect,
  useVirtualizer,
  type Rect,
  type Virtualizer,
} from '@tanstack/react-virtual';
import type { ReactNode, RefObject } from 'react';

export interface VisibleRowsOptions {
  count: number;
  /** The element whose scrolling moves the list. */
  scrollElement: RefObject<HTMLElement | null>;
  /** A row's height before it is measured. */
  estimateRowPx: number;
  /** Space between two rows. */
  gapPx?: number;
  /** The rows' own keys, so a drawn row keeps its element when the list changes. */
  keyOf: (index: number) => string;
  /** Rows drawn beyond each edge of the view. */
  overscan?: number;
  /** Space between the scroll box's top and the list's top (headers above it). */
  scrollMarginPx?: number;
}

export interface VisibleRow {
  index: number;
  key: string;
  startPx: number;
}

export interface VisibleRows {
  rows: VisibleRow[];
  totalPx: number;
  /**
   * Given as `ref` to each drawn row's element, which carries `data-index={row.index}`,
   * so its real height replaces the estimate.
   */
  measure: (element: HTMLElement | null) => void;
}

// Without layout every rect is empty; a height this large takes in every row.
const NO_LAYOUT_HEIGHT_PX = Number.MAX_SAFE_INTEGER / 4;

function observeRectOrAll(
  instance: Virtualizer<HTMLElement, Element>,
  report: (rect: Rect) => void,
): (() => void) | undefined {
  return observeElementRect(instance, (rect) =>
    report(rect.height > 0 ? rect : { width: rect.width, height: NO_LAYOUT_HEIGHT_PX }),
  );
}

export function useVisibleRows(options: VisibleRowsOptions): VisibleRows {
  // The virtualizer hands back new rows on every scroll from one mutable object, which the
  // React compiler cannot memoise; it leaves this hook as written, as the library needs.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer<HTMLElement, Element>({
    count: options.count,
    getScrollElement: () => options.scrollElement.current,
    estimateSize: () => options.estimateRowPx,
    getItemKey: options.keyOf,
    overscan: options.overscan ?? 8,
    gap: options.gapPx ?? 0,
    scrollMargin: options.scrollMarginPx ?? 0,
    observeElementRect: observeRectOrAll,
    // Until the scroll box reports its size, the window's height: the first render
    // draws a screenful, not every row of a 10,000-row list (each drawn row is
    // measured, and each measure walks the whole list).
    initialRect: { width: 0, height: window.innerHeight },
  });
  return {
    rows: virtualizer.getVirtualItems().map((item) => ({
      index: item.index,
      key: String(item.key),
      startPx: item.start - virtualizer.options.scrollMargin,
    })),
    totalPx: virtualizer.getTotalSize(),
    measure: virtualizer.measureElement,
  };
}

/**
 * The list's box: as tall as every row together, so the scroll bar is honest, with the
 * drawn rows placed at their offsets inside it.
 */
export function VisibleRowsBox({
  totalPx,
  children,
  className,
}: {
  totalPx: number;
  children: ReactNode;
  className?: string;
}) {
  return (
    <div className={className} style={{ position: 'relative', height: totalPx }}>
      {children}
    </div>
  );
}

/** Where a drawn row sits in the box; spread on the row's own element. */
export function visibleRowStyle(row: VisibleRow): {
  position: 'absolute';
  top: number;
  left: 0;
  width: '100%';
} {
  return { position: 'absolute', top: row.startPx, left: 0, width: '100%' };
}
