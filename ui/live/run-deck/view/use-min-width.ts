// Whether the window is at least the given width, following resizes, so a
// layout switches at once when the window crosses a breakpoint.
import { useSyncExternalStore } from 'react';

function subscribe(onChange: () => void): () => void {
  window.addEventListener('resize', onChange);
  return () => window.removeEventListener('resize', onChange);
}

export function useMinWidth(widthPx: number): boolean {
  return useSyncExternalStore(
    subscribe,
    () => window.innerWidth >= widthPx,
    () => false,
  );
}

export function useWindowHeight(): number {
  return useSyncExternalStore(
    subscribe,
    () => window.innerHeight,
    () => 0,
  );
}
