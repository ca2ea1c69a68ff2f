// Guards: `tail`, the end of this page's chain of live-state saves.
//
// A save reads the row, merges and writes the whole row back. Two saves that
// overlapped would each read the same old row, and the later write would
// drop the earlier one's change (or its overlay revision). Only the window
// `main` writes the row, so one chain per page orders every save.

let tail: Promise<unknown> = Promise.resolve();

/** Runs `task` after every task queued before it has settled, and answers its outcome. */
export function queuePresentSave<T>(task: () => Promise<T>): Promise<T> {
  const run = tail.then(() => task());
  // A failed save must not stop the ones queued after it.
  tail = run.catch(() => undefined);
  return run;
}
