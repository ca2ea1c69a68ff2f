// @vitest-environment jsdom
// The long-list rows drawn before the scroll box has reported its size: a screenful,
// not the whole list (every drawn row is measured, and each measure walks the list).
import { cleanup, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useVisibleRows } from './visible-rows';

function LongList({ count, drawn }: { count: number; drawn: number[] }) {
  const box = useRef<HTMLDivElement>(null);
  const visible = useVisibleRows({
    count,
    scrollElement: box,
    estimateRowPx: 64,
    keyOf: (index) => `row-${index}`,
  });
  drawn.push(visible.rows.length);
  return (
    <div ref={box}>
      <ul style={{ height: visible.totalPx }}>
        {visible.rows.map((row) => (
          <li key={row.key} ref={visible.measure} data-index={row.index}>
            {row.index}
          </li>
        ))}
      </ul>
    </div>
  );
}

afterEach(cleanup);

describe('useVisibleRows', () => {
  it('draws a screenful on its first render, however long the list', () => {
    const drawn: number[] = [];
    render(<LongList count={10_000} drawn={drawn} />);
    expect(drawn[0]).toBeGreaterThan(0);
    expect(drawn[0]).toBeLessThanOrEqual(Math.ceil(window.innerHeight / 64) + 16);
  });
});
