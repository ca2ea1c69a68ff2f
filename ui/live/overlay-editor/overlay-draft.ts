// The editor's draft outside React: its copy in session storage (so a reload
// while editing does not lose unapplied work) and the rule that keeps it in
// step when the applied set changes under it.
import { isPlainObject } from '../../library/themes/look-reader';
import {
  overlayDraftKey,
  parseOverlayItem,
  sameOverlaySet,
  type OverlayItem,
  type OverlaySet,
} from '../overlays';

// Stands in for the empty id of a YouTube item still waiting for its link, so
// the rest of the item can be checked like any stored one.
const PLACEHOLDER_VIDEO_ID = 'aaaaaaaaaaa';

function readDraftItem(raw: unknown): OverlayItem | null {
  const item = parseOverlayItem(raw);
  if (item !== null) return item;
  if (!isPlainObject(raw) || raw.type !== 'youtube' || raw.videoId !== '') return null;
  const waiting = parseOverlayItem({ ...raw, videoId: PLACEHOLDER_VIDEO_ID });
  return waiting?.type === 'youtube' ? { ...waiting, videoId: '' } : null;
}

function sessionStore(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.sessionStorage;
  } catch {
    return null;
  }
}

/** The program's stored draft, or null when missing, unreadable or another program's. */
export function readSessionDraft(programId: string): OverlaySet | null {
  let text: string | null;
  try {
    text = sessionStore()?.getItem(overlayDraftKey(programId)) ?? null;
  } catch {
    return null;
  }
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(value) || value.programId !== programId || !Array.isArray(value.items)) {
    return null;
  }
  const items = value.items.map(readDraftItem).filter((item) => item !== null);
  const rev = value.rev;
  return {
    rev: Number.isInteger(rev) && (rev as number) >= 0 ? (rev as number) : 0,
    hidden: value.hidden === true,
    programId,
    items,
  };
}

/** Best effort: a full or blocked store only costs the reload safety net. */
export function writeSessionDraft(set: OverlaySet): void {
  try {
    sessionStore()?.setItem(overlayDraftKey(set.programId), JSON.stringify(set));
  } catch {
    // ignored on purpose
  }
}

export function copyOverlaySet(set: OverlaySet): OverlaySet {
  return { ...set, items: set.items.map((item) => structuredClone(item)) };
}

function sameItems(a: readonly OverlayItem[], b: OverlaySet): boolean {
  return sameOverlaySet({ ...b, items: [...a] }, b);
}

export interface ReconcileInput {
  draft: OverlaySet;
  applied: OverlaySet;
  /** The applied set seen before this one, when it belongs to the same program run. */
  previousApplied: OverlaySet | null;
  session: OverlaySet | null;
  /** The revision whose session draft was already put back once. */
  restoredRev: number | null;
}

export interface ReconcileResult {
  draft: OverlaySet;
  restoredRev: number | null;
}

/**
 * The draft after the applied set changed: unapplied edits survive a new
 * revision, a reload restores the session copy once, everything else follows
 * the screens.
 */
export function reconcileOverlayDraft(input: ReconcileInput): ReconcileResult {
  const { applied, previousApplied, session } = input;
  let restoredRev = input.restoredRev;
  let sessionCounts = false;
  if (session !== null && session.rev === applied.rev && restoredRev !== applied.rev) {
    sessionCounts = true;
    restoredRev = applied.rev;
  }

  let draft = input.draft;
  if (draft.programId !== applied.programId)
    draft = { ...copyOverlaySet(applied), items: draft.items };

  const carried = { hidden: applied.hidden, rev: applied.rev, programId: applied.programId };
  if (
    previousApplied !== null &&
    draft.programId === previousApplied.programId &&
    !sameItems(draft.items, previousApplied)
  ) {
    return { draft: { ...draft, ...carried }, restoredRev };
  }
  if (
    sessionCounts &&
    session !== null &&
    session.programId === applied.programId &&
    !sameItems(session.items, applied)
  ) {
    return { draft: { ...session, ...carried }, restoredRev };
  }
  return { draft: copyOverlaySet(applied), restoredRev };
}
