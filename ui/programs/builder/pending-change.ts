// The change to the program that runs now ("add:" + song id, "remove:" + entry
// id, …), or null. The controls it turns off and the spinners it shows read it
// from here rather than from their rows' props, so the start and end of a
// change draw those controls alone and not every setlist and library row.
import { createContext, useContext } from 'react';

export const PendingChange = createContext<string | null>(null);

export function usePendingChange(): string | null {
  return useContext(PendingChange);
}

/** True while any change runs: every control that changes the program is off. */
export function useChangeRunning(): boolean {
  return useContext(PendingChange) !== null;
}
