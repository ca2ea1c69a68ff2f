// The draggable line between the browse pane and the preview pane. The width is the browse
// pane's share in percent, kept within 30-70 and stored on every change.

import { useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { SPLIT_DEFAULT, SPLIT_MAX, SPLIT_MIN, clampSplit } from './mode-storage';

export const SPLIT_KEY_STEP = 2;

/** The split after a key press, or null when the key does not move it. */
export function splitAfterKey(percent: number, key: string): number | null {
  if (key === 'ArrowLeft') return clampSplit(percent + SPLIT_KEY_STEP);
  if (key === 'ArrowRight') return clampSplit(percent - SPLIT_KEY_STEP);
  if (key === 'Home') return SPLIT_MIN;
  if (key === 'End') return SPLIT_MAX;
  return null;
}

export function SplitSeparator({
  percent,
  onChange,
}: {
  percent: number;
  onChange: (percent: number) => void;
}) {
  const dragging = useRef(false);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const next = splitAfterKey(percent, event.key);
    if (next === null) return;
    event.preventDefault();
    event.stopPropagation();
    if (next !== percent) onChange(next);
  };
  const follow = (event: PointerEvent<HTMLDivElement>) => {
    if (!dragging.current) return;
    const box = event.currentTarget.parentElement?.getBoundingClientRect();
    if (box === undefined || box.width <= 0) return;
    // The browse pane sits on the right, so its share grows as the pointer moves left.
    onChange(clampSplit(((box.right - event.clientX) / box.width) * 100));
  };
  return (
    <div
      role="separator"
      aria-label="Browse and preview split"
      aria-orientation="vertical"
      aria-valuemin={SPLIT_MIN}
      aria-valuemax={SPLIT_MAX}
      aria-valuenow={percent}
      tabIndex={0}
      className="w-1.5 shrink-0 cursor-col-resize bg-white/10 hover:bg-white/25 focus-visible:bg-primary"
      onKeyDown={onKeyDown}
      onDoubleClick={() => onChange(SPLIT_DEFAULT)}
      onPointerDown={(event) => {
        dragging.current = true;
        event.currentTarget.setPointerCapture?.(event.pointerId);
      }}
      onPointerMove={follow}
      onPointerUp={() => {
        dragging.current = false;
      }}
    />
  );
}
