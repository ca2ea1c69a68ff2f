// @vitest-environment jsdom
// The list inside a scrolling column: jsdom lays nothing out, so the column's
// height and scroll position are given to it here, as a browser would report them.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VirtualList, type VirtualRowProps } from './virtual-list';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const ROW_PX = 50;
const VIEW_PX = 500;
const items = Array.from({ length: 10_000 }, (_, n) => ({ id: `row-${n}`, title: `Row ${n}` }));

/** The list in a scrolling column; `nested`, that column inside a scrolling page. */
function renderColumn(onRowsDrawn = vi.fn(), columns = 1, nested = false) {
  let scrollTop = 0;
  const list = (
    <div data-testid="column" style={{ overflowY: 'auto' }}>
      <VirtualList
        label="Rows"
        items={items}
        itemKey={(item) => item.id}
        estimateRowPx={ROW_PX}
        columns={columns}
        gapPx={columns > 1 ? 10 : 0}
        onRowsDrawn={onRowsDrawn}
        renderRow={(item, rowProps) => (
          <li key={item.id} {...rowProps} aria-label={item.title}>
            <button type="button">Edit {item.title}</button>
          </li>
        )}
      />
    </div>
  );
  const view = render(nested ? <div style={{ overflowY: 'auto' }}>{list}</div> : list);
  const column = screen.getByTestId('column');
  Object.defineProperty(column, 'scrollTop', { get: () => scrollTop, configurable: true });
  column.getBoundingClientRect = () => new DOMRect(0, 0, 800, VIEW_PX);
  const scrollTo = (px: number) =>
    act(() => {
      scrollTop = px;
      fireEvent.scroll(column);
    });
  return { view, scrollTo };
}

const drawn = () =>
  within(screen.getByRole('list', { name: 'Rows' }))
    .getAllByRole('listitem')
    .map((row) => row.getAttribute('aria-label'));

describe('VirtualList', () => {
  it('draws a screenful of 10,000 rows, each with its place in the whole list', () => {
    const onRowsDrawn = vi.fn();
    const { scrollTo } = renderColumn(onRowsDrawn);
    scrollTo(0);
    const first = drawn();
    expect(first.length).toBeGreaterThan(0);
    expect(first.length).toBeLessThan(60);
    expect(first[0]).toBe('Row 0');
    const row = screen.getByRole('listitem', { name: 'Row 0' });
    expect(row.getAttribute('aria-setsize')).toBe('10000');
    expect(row.getAttribute('aria-posinset')).toBe('1');
    expect(screen.getByRole('list', { name: 'Rows' }).style.height).toBe(`${10_000 * ROW_PX}px`);
    expect(onRowsDrawn.mock.lastCall?.[0]).toHaveLength(first.length);

    scrollTo(5_000 * ROW_PX);
    const later = drawn();
    expect(later).toContain('Row 5000');
    expect(later).not.toContain('Row 0');
    expect(later.length).toBeLessThan(60);
    expect(screen.getByRole('listitem', { name: 'Row 5000' }).getAttribute('aria-posinset')).toBe(
      '5001',
    );
    expect(onRowsDrawn.mock.lastCall?.[0]).toContainEqual({ id: 'row-5000', title: 'Row 5000' });
  });

  it('keeps the row that holds the focus drawn when it scrolls away, until the focus leaves', () => {
    const { scrollTo } = renderColumn();
    scrollTo(0);
    const edit = screen.getByRole('button', { name: 'Edit Row 2' });
    act(() => edit.focus());
    scrollTo(5_000 * ROW_PX);
    expect(drawn()).toContain('Row 2');
    expect(document.activeElement).toBe(edit);
    // Row 2 still stands before the later rows, so reading order is the list's.
    expect(drawn().indexOf('Row 2')).toBe(0);

    act(() => edit.blur());
    scrollTo(5_000 * ROW_PX + ROW_PX);
    expect(drawn()).not.toContain('Row 2');
  });

  it('follows its own scroll box inside a scrolling page, counting from where the list starts', () => {
    // The builder's library panel: a scroll box of its own, with a header above the
    // list inside it, within the app's scrolling main column.
    const HEADER_PX = 2_000;
    vi.spyOn(HTMLUListElement.prototype, 'getBoundingClientRect').mockReturnValue(
      new DOMRect(0, HEADER_PX, 800, 0),
    );
    const { scrollTo } = renderColumn(vi.fn(), 1, true);
    scrollTo(HEADER_PX + 5_000 * ROW_PX);
    expect(drawn()).toContain('Row 5000');
    // Read without the header's height, the same scroll would be 40 rows further on.
    expect(drawn()).not.toContain('Row 5040');
    const row = screen.getByRole('listitem', { name: 'Row 5000' });
    expect(row.style.transform).toBe(`translateY(${5_000 * ROW_PX}px)`);
  });

  it('lays a grid out row by row, in reading order, drawing only the rows on screen', () => {
    const { scrollTo } = renderColumn(vi.fn(), 3);
    scrollTo(1_000 * (ROW_PX + 10));
    const titles = drawn();
    expect(titles.length % 3).toBe(0);
    expect(titles.length).toBeLessThan(150);
    const first = Number(titles[0]?.replace('Row ', ''));
    expect(first % 3).toBe(0);
    expect(titles).toEqual(titles.map((_, n) => `Row ${first + n}`));
    expect(titles).toContain('Row 3000');
    const rowOf = (n: number) => screen.getByRole('listitem', { name: `Row ${n}` });
    expect(rowOf(3001).getAttribute('aria-posinset')).toBe('3002');
    expect(rowOf(3001).style.transform).toBe(rowOf(3000).style.transform);
    expect(rowOf(3003).style.transform).not.toBe(rowOf(3000).style.transform);
    const lefts = [3000, 3001, 3002].map((n) => rowOf(n).style.left);
    expect(lefts[0]).toBe('calc(0% + 0px)');
    expect(lefts[1]).toMatch(/^calc\(33\.33\d*% \+ 3\.33\d*px\)$/);
    expect(lefts[2]).toMatch(/^calc\(66\.66\d*% \+ 6\.66\d*px\)$/);
    expect(screen.getByRole('list', { name: 'Rows' }).style.height).toBe(
      `${Math.ceil(10_000 / 3) * (ROW_PX + 10) - 10}px`,
    );
  });

  it('redraws a screenful, not the whole list, when its page redraws with the same rows', () => {
    let keysRead = 0;
    const keyOf = (item: { id: string }) => {
      keysRead += 1;
      return item.id;
    };
    const renderRow = (item: { id: string; title: string }, rowProps: VirtualRowProps) => (
      <li key={item.id} {...rowProps} aria-label={item.title} />
    );
    // The page around the list redraws (a dialog opens, a field changes) with
    // the very same rows.
    const page = (opened: boolean) => (
      <div data-testid="column" data-opened={opened} style={{ overflowY: 'auto' }}>
        <VirtualList
          label="Rows"
          items={items}
          itemKey={keyOf}
          estimateRowPx={ROW_PX}
          renderRow={renderRow}
        />
      </div>
    );
    const view = render(page(false));
    const drawnRows = drawn().length;
    keysRead = 0;
    view.rerender(page(true));
    expect(drawn()).toHaveLength(drawnRows);
    expect(keysRead).toBeLessThan(4 * drawnRows);
  });
});
