// The run clock: when a run started and when it reached its last slide. The
// deck keeps milliseconds; the live row keeps ISO-8601 texts.

export interface RunClock {
  startedAt: number | null;
  endedAt: number | null;
}

export const NO_RUN_CLOCK: RunClock = Object.freeze({ startedAt: null, endedAt: null });

/** A stored time as milliseconds; missing or unreadable text is no time. */
export function parseRunTime(value: string | null | undefined): number | null {
  if (typeof value !== 'string' || value.trim() === '') return null;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : null;
}

export function runTimeText(ms: number | null): string | null {
  return ms === null ? null : new Date(ms).toISOString();
}

/** The stored clock as the deck holds it: an end only counts after a start. */
export function storedRunClock(startedAt: string | null, endedAt: string | null): RunClock {
  const start = parseRunTime(startedAt);
  return { startedAt: start, endedAt: start === null ? null : parseRunTime(endedAt) };
}

export function sameRunClock(a: RunClock, b: RunClock): boolean {
  return a.startedAt === b.startedAt && a.endedAt === b.endedAt;
}

/**
 * The end after a move: set when the deck stands at the end and none is
 * recorded, removed when it has left the end; unchanged otherwise (also
 * before the run started).
 */
export function runClockAtPosition(clock: RunClock, atEnd: boolean, nowMs: number): RunClock {
  if (clock.startedAt === null) return clock;
  if (atEnd && clock.endedAt === null) return { ...clock, endedAt: nowMs };
  if (!atEnd && clock.endedAt !== null) return { ...clock, endedAt: null };
  return clock;
}
