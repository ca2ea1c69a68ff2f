// Look changes during a run: applied now, or held until the next "Next" so
// the screens change on a slide boundary. Only one step can wait; a newer
// request replaces it.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { LookOverride } from '../../library/look-override/look-override';
import type { OwnedProgram } from '../../programs/repository/program-records';
import type { DeckSong } from '../deck/deck-types';
import type { LookApplyRequest, RunDeckServices } from './run-deck-types';

export const LOOK_APPLY_ERROR = "Couldn't apply the look. Screens are unchanged.";

export interface LookStepDeps {
  programId: string;
  /** The entry on screen when the step runs. */
  currentEntry: () => DeckSong | null;
  services: Pick<RunDeckServices, 'updateProgramOverride' | 'updateSongTheme'>;
  setOverride: (override: LookOverride) => void;
  /** Every entry of that song takes the new cue; each keeps its own background track. */
  replaceSong: (song: DeckSong) => void;
  showEditError: (text: string) => void;
  closeDialog: () => void;
  isMounted: () => boolean;
}

export interface LookSteps {
  pending: boolean;
  applying: boolean;
  error: string;
  apply(request: LookApplyRequest): Promise<void>;
  retry(): Promise<void>;
  /** Runs a waiting step, if any, together with `move` (the "Next" it waited for). */
  runPending(move: () => void): Promise<void>;
}

export function useLookSteps(deps: LookStepDeps): LookSteps {
  const depsRef = useRef(deps);
  useEffect(() => {
    depsRef.current = deps;
  });
  const waiting = useRef<LookApplyRequest | null>(null);
  const last = useRef<LookApplyRequest | null>(null);
  const [pending, setPending] = useState(false);
  const [applying, setApplying] = useState(false);
  const [error, setError] = useState('');

  // `move` (the "Next" that a waiting step rides on) happens in the same turn
  // as the new look reaches the deck, so both are published together and the
  // old slide never shows the new look.
  const run = useCallback(async (request: LookApplyRequest, move?: () => void) => {
    const d = depsRef.current;
    last.current = request;
    setApplying(true);
    let moved = move === undefined;
    const moveOnce = () => {
      if (moved) return;
      moved = true;
      move?.();
    };
    try {
      if (request.scope === 'song') {
        const entry = d.currentEntry();
        if (entry === null || entry.kind !== 'song') throw new Error(LOOK_APPLY_ERROR);
        const answer = await d.services.updateSongTheme(entry.id, request.songThemeId ?? null);
        if (!d.isMounted()) return;
        if ('error' in answer) throw new Error(LOOK_APPLY_ERROR);
        d.replaceSong(answer.song);
        moveOnce();
      } else {
        // The screens take the look at once; the program keeps it for next time.
        d.setOverride(request.override);
        moveOnce();
        const answer: { program: OwnedProgram } | { error: string } =
          await d.services.updateProgramOverride(d.programId, request.override);
        if (!d.isMounted()) return;
        if ('error' in answer) d.showEditError(answer.error);
        else d.setOverride(answer.program.lookOverride);
      }
      setError('');
      d.closeDialog();
    } catch {
      if (d.isMounted()) setError(LOOK_APPLY_ERROR);
    } finally {
      // A failed look never holds the show back.
      if (d.isMounted()) {
        moveOnce();
        setApplying(false);
      }
    }
  }, []);

  const apply = useCallback(
    async (request: LookApplyRequest) => {
      if (request.timing === 'now') {
        waiting.current = null;
        setPending(false);
        await run(request);
        return;
      }
      waiting.current = request;
      last.current = request;
      setPending(true);
      depsRef.current.closeDialog();
    },
    [run],
  );

  const runPending = useCallback(
    async (move: () => void) => {
      const request = waiting.current;
      if (request === null) {
        move();
        return;
      }
      waiting.current = null;
      setPending(false);
      await run(request, move);
    },
    [run],
  );

  const retry = useCallback(async () => {
    if (last.current !== null) await run(last.current);
  }, [run]);

  return { pending, applying, error, apply, retry, runPending };
}
