import { useCallback, useState } from 'react';

export const SIDEBAR_STORAGE_KEY = 'quarn-sidebar';

function readCollapsed(): boolean {
  try {
    return window.localStorage.getItem(SIDEBAR_STORAGE_KEY) === 'collapsed';
  } catch {
    // Storage switched off: keep the sidebar open.
    return false;
  }
}

/**
 * Reads the stored state ahead of the first render, while the page waits for the
 * programs list's answers: a page's first storage read opens its origin's storage
 * (some milliseconds), and the shell's mount then reads from what is open.
 */
export function openSidebarStorage(): void {
  readCollapsed();
}

// Read once when the shell mounts, before its first paint, so a hidden
// sidebar never flashes open.
export function useSidebarCollapsed(): [boolean, (collapsed: boolean) => void] {
  const [collapsed, setCollapsedState] = useState(readCollapsed);
  const setCollapsed = useCallback((next: boolean) => {
    setCollapsedState(next);
    try {
      window.localStorage.setItem(SIDEBAR_STORAGE_KEY, next ? 'collapsed' : 'open');
    } catch {
      // Not remembered; the choice still holds for this page.
    }
  }, []);
  return [collapsed, setCollapsed];
}
