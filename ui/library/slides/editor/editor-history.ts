// The deck editor's undo history: at most 100 steps back and forward. Typing
// and slider drags coalesce into one step per key within 1200 ms, and a
// pointer drag changes the present without history until it ends, when the
// state from before the drag becomes one step.

export const HISTORY_LIMIT = 100;
export const COALESCE_MS = 1200;

export interface EditorHistory<T> {
  past: T[];
  present: T;
  future: T[];
  lastKey: string | null;
  lastAt: number;
  /** The present when a pointer drag began, or null outside a drag. */
  dragStart: T | null;
}

export function startHistory<T>(present: T): EditorHistory<T> {
  return { past: [], present, future: [], lastKey: null, lastAt: 0, dragStart: null };
}

function pushPast<T>(past: readonly T[], state: T): T[] {
  const next = [...past, state];
  return next.length > HISTORY_LIMIT ? next.slice(next.length - HISTORY_LIMIT) : next;
}

/** A change of the document; with a key it may merge into the step before it. */
export function commitHistory<T>(
  history: EditorHistory<T>,
  next: T,
  key: string | null = null,
  now: number = Date.now(),
): EditorHistory<T> {
  if (history.dragStart !== null) return { ...history, present: next };
  const coalesce =
    key !== null &&
    key === history.lastKey &&
    now - history.lastAt <= COALESCE_MS &&
    history.past.length > 0;
  return {
    past: coalesce ? history.past : pushPast(history.past, history.present),
    present: next,
    future: [],
    lastKey: key,
    lastAt: now,
    dragStart: null,
  };
}

/**
 * A change made apart from any pointer drag, computed from the document as it
 * is when the change lands (an upload answers seconds after it began). During
 * a drag it lands beneath the drag as a step of its own, so undoing the drag
 * keeps it and undoing once more takes it back.
 */
export function commitEdit<T>(
  history: EditorHistory<T>,
  change: (present: T) => T,
  key: string | null = null,
  now: number = Date.now(),
): EditorHistory<T> {
  const start = history.dragStart;
  if (start === null) return commitHistory(history, change(history.present), key, now);
  return {
    past: pushPast(history.past, start),
    present: change(history.present),
    future: [],
    lastKey: null,
    lastAt: 0,
    dragStart: change(start),
  };
}

export function beginDrag<T>(history: EditorHistory<T>): EditorHistory<T> {
  return history.dragStart !== null ? history : { ...history, dragStart: history.present };
}

/** Ends a drag; a drag that changed nothing leaves no step. */
export function endDrag<T>(history: EditorHistory<T>): EditorHistory<T> {
  const start = history.dragStart;
  if (start === null) return history;
  if (start === history.present) return { ...history, dragStart: null };
  return {
    past: pushPast(history.past, start),
    present: history.present,
    future: [],
    lastKey: null,
    lastAt: 0,
    dragStart: null,
  };
}

export function undoHistory<T>(history: EditorHistory<T>): EditorHistory<T> {
  const previous = history.past[history.past.length - 1];
  if (previous === undefined || history.dragStart !== null) return history;
  return {
    past: history.past.slice(0, -1),
    present: previous,
    future: [history.present, ...history.future].slice(0, HISTORY_LIMIT),
    lastKey: null,
    lastAt: 0,
    dragStart: null,
  };
}

export function redoHistory<T>(history: EditorHistory<T>): EditorHistory<T> {
  const [next, ...rest] = history.future;
  if (next === undefined || history.dragStart !== null) return history;
  return {
    past: pushPast(history.past, history.present),
    present: next,
    future: rest,
    lastKey: null,
    lastAt: 0,
    dragStart: null,
  };
}
