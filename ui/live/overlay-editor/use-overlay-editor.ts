// The overlay editor's state: a draft the operator builds over the live stage
// while the show goes on, applied to the screens in one step. Every apply,
// hide, show and undo goes through saveProgramOverlaysFn; the caller holds the
// applied set (useAppliedOverlays) and is told of each new one through
// onApplied.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { keyHolder, listenScreenKeys } from '../../core/hotkeys/key-holder';
import { getRepositories } from '../repositories';
import {
  countOverlayChanges,
  createOverlayFunctions,
  hasInvalidYouTubeOverlay,
  type OverlayFunctions,
  type OverlayItem,
  type OverlaySet,
  type SaveOverlaysResult,
} from '../overlays';
import {
  copyOverlaySet,
  readSessionDraft,
  reconcileOverlayDraft,
  writeSessionDraft,
} from './overlay-draft';

export type OverlayEditorRole = 'owner' | 'admin' | 'member' | 'viewer' | (string & {});

export const OVERLAY_CONFLICT_ERROR =
  'Overlays changed on the server. Revert to load the latest version, then apply again.';
const SAVE_FALLBACK_ERROR = 'Unable to apply overlays';

export interface OverlayEditor {
  canEdit: boolean;
  editing: boolean;
  setEditing: (editing: boolean) => void;
  draft: OverlaySet;
  applied: OverlaySet;
  selected: OverlayItem | null;
  selectedId: string | null;
  setSelectedId: (id: string | null) => void;
  pending: number;
  /** True while a YouTube item still waits for its link, which blocks applying. */
  youTubeMissing: boolean;
  updateDraft: (set: OverlaySet) => void;
  patchItem: (id: string, fields: Partial<OverlayItem>) => void;
  revert: () => void;
  clearDraft: () => void;
  clearOpen: boolean;
  setClearOpen: (open: boolean) => void;
  apply: () => Promise<void>;
  applyPending: boolean;
  applyError: string;
  toggleHideLive: () => Promise<void>;
  undoSet: OverlaySet | null;
  setUndoSet: (set: OverlaySet | null) => void;
  undoLast: () => Promise<void>;
}

export function canEditOverlays(role: OverlayEditorRole): boolean {
  return role === 'owner' || role === 'admin';
}

/** A save that came back as a conflict names the set the server holds now. */
type SaveAnswer = SaveOverlaysResult | { conflict: true; set: OverlaySet };

function errorText(error: unknown): string {
  if (typeof error === 'string' && error !== '') return error;
  if (error instanceof Error && error.message !== '') return error.message;
  return SAVE_FALLBACK_ERROR;
}

export interface OverlayEditorOptions {
  /** Stands in for the window's own server functions (tests, other windows). */
  functions?: Pick<OverlayFunctions, 'saveProgramOverlaysFn'>;
}

export function useOverlayEditor(
  programId: string,
  role: OverlayEditorRole,
  applied: OverlaySet,
  onApplied: (set: OverlaySet) => void,
  options: OverlayEditorOptions = {},
): OverlayEditor {
  const functions = useMemo(
    () => options.functions ?? createOverlayFunctions({ repositories: getRepositories() }),
    [options.functions],
  );
  const canEdit = canEditOverlays(role);

  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState<OverlaySet>(() => copyOverlaySet(applied));
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [clearOpen, setClearOpen] = useState(false);
  const [undoSet, setUndoSet] = useState<OverlaySet | null>(null);
  const [applyPending, setApplyPending] = useState(false);
  const [applyError, setApplyError] = useState('');

  const restoredRev = useRef<number | null>(null);
  const lastApplied = useRef<OverlaySet | null>(null);
  const busy = useRef(false);
  const draftNow = useRef(draft);

  useEffect(() => {
    draftNow.current = draft;
  }, [draft]);

  // Follows the applied set; a new program starts with fresh markers.
  useEffect(() => {
    const seen = lastApplied.current;
    if (seen !== null && seen.programId !== programId) restoredRev.current = null;
    const previousApplied = seen !== null && seen.programId === applied.programId ? seen : null;
    lastApplied.current = applied;
    const session = readSessionDraft(applied.programId);
    const result = reconcileOverlayDraft({
      draft: draftNow.current,
      applied,
      previousApplied,
      session,
      restoredRev: restoredRev.current,
    });
    restoredRev.current = result.restoredRev;
    draftNow.current = result.draft;
    setDraft(result.draft);
  }, [applied, programId]);

  // Another program's selection, undo and error mean nothing here.
  const [ownerProgram, setOwnerProgram] = useState(programId);
  if (ownerProgram !== programId) {
    setOwnerProgram(programId);
    setSelectedId(null);
    setUndoSet(null);
    setApplyError('');
  }

  useEffect(() => {
    if (editing) writeSessionDraft(draft);
  }, [editing, draft]);

  const pending = countOverlayChanges(draft, applied);
  const youTubeMissing = hasInvalidYouTubeOverlay(draft.items);
  const selected = draft.items.find((item) => item.id === selectedId) ?? null;

  const save = useCallback(
    async (data: {
      items: OverlayItem[];
      hidden: boolean;
      hideOnly?: boolean;
    }): Promise<SaveAnswer | { error: string }> => {
      try {
        return (await functions.saveProgramOverlaysFn({
          programId,
          baseRev: applied.rev,
          hidden: data.hidden,
          items: data.items,
          hideOnly: data.hideOnly === true,
        })) as SaveAnswer;
      } catch (error) {
        return { error: errorText(error) };
      }
    },
    [applied.rev, functions, programId],
  );

  /** Runs one save at a time; a second press while one runs does nothing. */
  const exclusive = useCallback(async (work: () => Promise<void>) => {
    if (busy.current) return;
    busy.current = true;
    setApplyPending(true);
    try {
      await work();
    } finally {
      busy.current = false;
      setApplyPending(false);
    }
  }, []);

  const takeServerSet = useCallback(
    (set: OverlaySet) => {
      onApplied(set);
      setDraft(copyOverlaySet(set));
    },
    [onApplied],
  );

  const apply = useCallback(async () => {
    const current = draft;
    const before = applied;
    if (!canEdit || countOverlayChanges(current, before) === 0) return;
    if (hasInvalidYouTubeOverlay(current.items)) return;
    await exclusive(async () => {
      setApplyError('');
      // A first set goes on the screens even when the empty set was hidden.
      const showFirst = current.items.length > 0 && before.items.length === 0 && before.hidden;
      const answer = await save({
        items: current.items,
        hidden: showFirst ? false : current.hidden,
      });
      if ('conflict' in answer) {
        setApplyError(OVERLAY_CONFLICT_ERROR);
        takeServerSet(answer.set);
        return;
      }
      if ('error' in answer) {
        setApplyError(answer.error);
        return;
      }
      restoredRev.current = answer.set.rev;
      takeServerSet(answer.set);
      writeSessionDraft(answer.set);
      setUndoSet(before);
    });
  }, [applied, canEdit, draft, exclusive, save, takeServerSet]);

  const toggleHideLive = useCallback(async () => {
    if (!canEdit) return;
    await exclusive(async () => {
      const live = applied;
      const answer = await save({ items: live.items, hidden: !live.hidden, hideOnly: true });
      if ('error' in answer) {
        setApplyError(answer.error);
        return;
      }
      if (!('ok' in answer)) return;
      onApplied(answer.set);
      setDraft((current) => ({ ...current, hidden: answer.set.hidden }));
    });
  }, [applied, canEdit, exclusive, onApplied, save]);

  const undoLast = useCallback(async () => {
    const target = undoSet;
    setUndoSet(null);
    if (!canEdit || target === null) return;
    await exclusive(async () => {
      const answer = await save({ items: target.items, hidden: target.hidden });
      if ('error' in answer) {
        setApplyError(answer.error);
        return;
      }
      if ('ok' in answer) {
        restoredRev.current = answer.set.rev;
        takeServerSet(answer.set);
      }
    });
  }, [canEdit, exclusive, save, takeServerSet, undoSet]);

  // Ctrl or Cmd with Enter applies, from a field too; Escape leaves the editor with
  // nothing selected, outside fields. Under the one key rule: a dialog or menu over the
  // editor keeps both.
  useEffect(() => {
    if (!editing) return;
    return listenScreenKeys((event) => {
      const holder = keyHolder(event);
      if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
        if (holder !== null && holder !== 'editable') return;
        event.preventDefault();
        void apply();
        return;
      }
      if (event.key !== 'Escape' || holder !== null) return;
      setEditing(false);
      setSelectedId(null);
    });
  }, [apply, editing]);

  const updateDraft = useCallback((set: OverlaySet) => setDraft(set), []);

  const patchItem = useCallback((id: string, fields: Partial<OverlayItem>) => {
    setDraft((current) => ({
      ...current,
      items: current.items.map((item) =>
        item.id === id ? ({ ...item, ...fields } as OverlayItem) : item,
      ),
    }));
  }, []);

  const revert = useCallback(() => {
    setDraft(copyOverlaySet(applied));
    setSelectedId(null);
  }, [applied]);

  const clearDraft = useCallback(() => {
    setDraft((current) => ({ ...current, items: [] }));
    setSelectedId(null);
    setClearOpen(false);
  }, []);

  return {
    canEdit,
    editing,
    setEditing,
    draft,
    applied,
    selected,
    selectedId,
    setSelectedId,
    pending,
    youTubeMissing,
    updateDraft,
    patchItem,
    revert,
    clearDraft,
    clearOpen,
    setClearOpen,
    apply,
    applyPending,
    applyError,
    toggleHideLive,
    undoSet,
    setUndoSet,
    undoLast,
  };
}
