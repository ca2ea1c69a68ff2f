// The run deck's holder of the applied overlay set: loaded from the live-state
// row when the deck is ready, replaced by every successful apply, hide, show
// or undo, and posted to the screens on each of those.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { getRepositories } from '../repositories';
import { postOverlaysMessage } from '../../present/channel/overlay-post';
import { createOverlayFunctions } from './overlay-functions';
import { emptyOverlaySet, type OverlaySet } from '../../present/overlays/overlay-model';

export interface AppliedOverlays {
  applied: OverlaySet;
  /** True once the first load for this program answered, or failed. */
  ready: boolean;
  refresh(): Promise<void>;
  /** Holds the set as applied and posts it to the screens. */
  publishApplied(set: OverlaySet): void;
}

interface Held {
  programId: string;
  applied: OverlaySet;
  ready: boolean;
}

export function useAppliedOverlays(programId: string, enabled: boolean): AppliedOverlays {
  const functions = useMemo(() => createOverlayFunctions({ repositories: getRepositories() }), []);
  const [held, setHeld] = useState<Held>(() => ({
    programId,
    applied: emptyOverlaySet(programId),
    ready: false,
  }));

  const currentProgram = useRef(programId);
  const mounted = useRef(true);
  // Raised by every publish: a load that started before it may have read the
  // row before the save and must not put the older set back.
  const publishes = useRef(0);

  useEffect(() => {
    currentProgram.current = programId;
  }, [programId]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const refresh = useCallback(async () => {
    const asked = programId;
    const publishesBefore = publishes.current;
    let loaded: OverlaySet | null = null;
    try {
      loaded = await functions.getProgramOverlaysFn({ programId: asked });
    } catch (error) {
      console.error('Unable to load the applied overlays:', error);
    }
    if (!mounted.current || currentProgram.current !== asked) return;
    const fresh = loaded !== null && publishes.current === publishesBefore ? loaded : null;
    setHeld((previous) => {
      const base =
        previous.programId === asked
          ? previous
          : { programId: asked, applied: emptyOverlaySet(asked), ready: false };
      return { ...base, applied: fresh ?? base.applied, ready: true };
    });
  }, [functions, programId]);

  useEffect(() => {
    if (enabled) void refresh();
  }, [enabled, refresh]);

  const publishApplied = useCallback((set: OverlaySet) => {
    publishes.current += 1;
    const owner = currentProgram.current;
    setHeld((previous) => ({
      programId: owner,
      applied: set,
      ready: previous.programId === owner ? previous.ready : false,
    }));
    postOverlaysMessage(set);
  }, []);

  // A new program starts from its empty set until its own load answers; the
  // set keeps its identity across renders so the deck's effects stay quiet.
  const emptyForProgram = useMemo(() => emptyOverlaySet(programId), [programId]);
  const own = held.programId === programId;
  return {
    applied: own ? held.applied : emptyForProgram,
    ready: own && held.ready,
    refresh,
    publishApplied,
  };
}
