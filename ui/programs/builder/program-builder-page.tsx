// The route's screen: loads the program with its library, then the builder.
// A new program id starts everything afresh.
import { useParams } from '@tanstack/react-router';
import { useEffect, useRef, useState } from 'react';
import { ErrorState, LoadingList } from '../../core/kit';
import { useBuilderFunctions } from './builder-functions';
import { ProgramBuilder } from './program-builder';
import type { BuilderData } from './use-program-builder';

export const LOAD_PROGRAM_FAILED = 'Could not load program.';

/**
 * Library songs the builder opens with, beyond those the setlist holds: a screenful
 * and more. It reads the rest after it has drawn.
 */
const FIRST_LIBRARY_SONGS = 40;

type Loaded = { key: string; data: BuilderData } | { key: string; failed: true };

/**
 * `onDrawn` is called once, after the builder showing the program has been committed,
 * for work that should wait until then.
 */
export function ProgramBuilderPage({ onDrawn }: { onDrawn?: () => void } = {}) {
  const { programId } = useParams({ strict: false });
  if (programId === undefined) return null;
  return <ProgramBuilderScreen key={programId} programId={programId} onDrawn={onDrawn} />;
}

function ProgramBuilderScreen({
  programId,
  onDrawn,
}: {
  programId: string;
  onDrawn: (() => void) | undefined;
}) {
  const functions = useBuilderFunctions();
  const [attempt, setAttempt] = useState(0);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const key = `${programId}#${attempt}`;

  useEffect(() => {
    let current = true;
    functions.programs.getProgramBuilderPageFn({ programId, songsHead: FIRST_LIBRARY_SONGS }).then(
      (data) => current && setLoaded({ key, data }),
      () => current && setLoaded({ key, failed: true }),
    );
    return () => {
      current = false;
    };
  }, [functions, programId, key]);

  const shown = loaded?.key === key ? loaded : null;
  const drawn = shown !== null && !('failed' in shown);
  const drawnCalled = useRef(false);
  useEffect(() => {
    if (!drawn || drawnCalled.current) return;
    drawnCalled.current = true;
    onDrawn?.();
  }, [drawn, onDrawn]);
  if (shown === null)
    return (
      <div data-screen="ProgramBuilderPage" className="p-6">
        <LoadingList label="Loading setlist" />
      </div>
    );
  if ('failed' in shown)
    return (
      <div data-screen="ProgramBuilderPage" className="p-6">
        <ErrorState message={LOAD_PROGRAM_FAILED} onRetry={() => setAttempt((n) => n + 1)} />
      </div>
    );
  return <ProgramBuilder data={shown.data} functions={functions} />;
}
