// A list that draws only the rows near the screen, inside whatever ancestor
// scrolls (the app shell's main column), so a page of 10,000 rows costs what a
// screenful costs. The one place the virtualiser library is used.
import {
  measureElement,
  observeElementRect,
  useVirtualizer,
  type Rect,
} from '@tanstack/react-virtual';
import {
  useCallback,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type FocusEvent,
  type ReactNode,
  type Ref,
} from 'react';

/** What each drawn row must spread onto its `<li>`. */
export interface VirtualRowProps {
  ref: Ref<HTMLLIElement> | undefined;
  style: CSSProperties;
  'data-index': number;
  'aria-setsize': number;
  'aria-posinset': number;
}

export interface VirtualListProps<Item> {
  items: readonly Item[];
  /**
   * How many items the whole list holds, for screen readers, when `items` is only
   * its beginning (the rest still being read); `items.length` when left out.
   */
  setSize?: number;
  itemKey: (item: Item) => string;
  /** A row's height before it is measured, in pixels. */
  estimateRowPx: number;
  gapPx?: number;
  /**
   * Items side by side in each row, in reading order (a grid of cards); the rows
   * are as tall as their first item, so the items of a row must be of one height.
   */
  columns?: number;
  /** The list's name; left out where a heading or region already names it. */
  label?: string;
  className?: string;
  renderRow: (item: Item, rowProps: VirtualRowProps) => ReactNode;
  /** Told which rows are drawn, after each draw. */
  onRowsDrawn?: (items: readonly Item[]) => void;
}

const OVERSCAN_ROWS = 10;

function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node !== null; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  const page = document.scrollingElement ?? document.documentElement;
  return page instanceof HTMLElement ? page : null;
}

/**
 * A scroller not laid out yet (or a page without layout) measures no height;
 * drawing for the window's height then keeps the first rows on screen.
 */
function sizedRect(rect: Rect): Rect {
  return rect.height > 0 ? rect : { width: rect.width, height: window.innerHeight };
}

/** Where the list starts inside its scroller's content. */
function offsetInside(list: HTMLElement, scroller: HTMLElement): number {
  return (
    list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop
  );
}

export function VirtualList<Item>({
  items,
  setSize,
  itemKey,
  estimateRowPx,
  gapPx = 0,
  columns = 1,
  label,
  className,
  renderRow,
  onRowsDrawn,
}: VirtualListProps<Item>) {
  const listRef = useRef<HTMLUListElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [listOffset, setListOffset] = useState(0);
  // The row holding the focus stays drawn when it scrolls away, so the focus
  // (and a screen reader's place) is never dropped with an unmounted row.
  const focusedIndex = useRef<number | null>(null);

  useLayoutEffect(() => {
    const list = listRef.current;
    if (list === null) return;
    const found = scrollingAncestor(list);
    setScroller(found);
    if (found === null) return;
    const measure = () => setListOffset(offsetInside(list, found));
    measure();
    // Content above the list (a lookup's results, an alert) moves it.
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    for (const child of Array.from(found.children)) observer.observe(child);
    return () => observer.disconnect();
  }, []);

  const rowCount = Math.ceil(items.length / columns);
  // The virtualiser walks every row again whenever the key function changes, so it
  // changes only with the list: a redraw for a scroll or a dialog costs a screenful,
  // not the whole list.
  const rowKey = useCallback(
    (index: number) => {
      const item = items[index * columns];
      return item === undefined ? index : itemKey(item);
    },
    [items, columns, itemKey],
  );
  // The rule warns that the React Compiler would not memoise this component;
  // the UI is not built with the compiler, and this is the one caller.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: rowCount,
    getScrollElement: () => scroller,
    observeElementRect: (instance, report) =>
      observeElementRect(instance, (rect) => report(sizedRect(rect))),
    estimateSize: () => estimateRowPx,
    // A row not laid out (yet) measures nothing; it keeps its estimate, or
    // every row would seem to fit on the screen at once.
    measureElement: (element, entry, instance) => {
      const px = measureElement(element, entry, instance);
      return px > 0 ? px : estimateRowPx;
    },
    getItemKey: rowKey,
    gap: gapPx,
    overscan: OVERSCAN_ROWS,
    scrollMargin: listOffset,
    rangeExtractor: (range) => {
      const indexes: number[] = [];
      for (let index = range.startIndex; index <= range.endIndex; index += 1) indexes.push(index);
      const focused = focusedIndex.current;
      if (focused !== null && focused < range.count && !indexes.includes(focused)) {
        indexes.push(focused);
        indexes.sort((a, b) => a - b);
      }
      return indexes;
    },
  });

  const rows = virtualizer.getVirtualItems();
  const itemsOf = (row: number) => items.slice(row * columns, row * columns + columns);
  const drawn = rows.flatMap((row) => itemsOf(row.index));
  const drawnKey = drawn.map(itemKey).join('\n');
  const told = useRef('');
  useLayoutEffect(() => {
    if (onRowsDrawn === undefined || told.current === drawnKey) return;
    told.current = drawnKey;
    onRowsDrawn(drawn);
  });

  const rowIndexOf = (target: EventTarget | null): number | null => {
    if (!(target instanceof Element)) return null;
    const index = Number(target.closest('[data-index]')?.getAttribute('data-index'));
    return Number.isInteger(index) ? index : null;
  };
  const onFocus = useCallback((event: FocusEvent) => {
    focusedIndex.current = rowIndexOf(event.target);
  }, []);
  const onBlur = useCallback((event: FocusEvent) => {
    if (rowIndexOf(event.relatedTarget) === null) focusedIndex.current = null;
  }, []);

  return (
    <ul
      ref={listRef}
      aria-label={label}
      className={className}
      style={{ position: 'relative', height: virtualizer.getTotalSize() }}
      onFocus={onFocus}
      onBlur={onBlur}
    >
      {rows.flatMap((row) =>
        itemsOf(row.index).map((item, column) =>
          renderRow(item, {
            // The first item of a row gives the row its height.
            ref: column === 0 ? virtualizer.measureElement : undefined,
            style: {
              position: 'absolute',
              top: 0,
              left: `calc(${(column * 100) / columns}% + ${(column * gapPx) / columns}px)`,
              width: `calc(${100 / columns}% - ${((columns - 1) * gapPx) / columns}px)`,
              transform: `translateY(${row.start - listOffset}px)`,
            },
            'data-index': row.index,
            'aria-setsize': setSize ?? items.length,
            'aria-posinset': row.index * columns + column + 1,
          }),
        ),
      )}
    </ul>
  );
}
