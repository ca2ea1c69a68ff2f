// Work the start does not need for its first screen waits until the programs
// list has drawn its first frame, so its statements and answers do not queue
// beside the list's own on the way to that frame.
import { PROGRAMS_DRAWN_MARK } from '../../programs/list/drawn-mark';

// A start that lands on another screen never draws the list; the work starts then.
export const READY_WORK_FALLBACK_MS = 2_000;

const listDrawn = () => performance.getEntriesByName(PROGRAMS_DRAWN_MARK).length > 0;

/** Runs `work` once the programs list is drawn (or after the fallback); answers a cancel. */
export function afterProgramsDrawn(work: () => void): () => void {
  if (listDrawn()) {
    work();
    return () => undefined;
  }
  let settled = false;
  const observer =
    typeof PerformanceObserver === 'function'
      ? new PerformanceObserver(() => {
          if (listDrawn()) run();
        })
      : null;
  const timer = setTimeout(() => run(), READY_WORK_FALLBACK_MS);
  function stop() {
    settled = true;
    observer?.disconnect();
    clearTimeout(timer);
  }
  function run() {
    if (settled) return;
    stop();
    work();
  }
  observer?.observe({ type: 'mark' });
  return stop;
}
