// The programs list's data: the summaries (first from the warm cache), their
// pacing, the page's one error text and the actions that change programs.
// Every action makes loads already under way stale, so a late answer from
// before the change never overwrites the list that follows it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getCachedPrograms, setCachedPrograms } from '../programs-cache';
import { peekFirstProgramsList, readProgramsList, settleFirstProgramsList } from './first-load';
import type { ProgramPacing } from '../../library/look-override/pacing';
import type { ProgramSummary } from '../repository/program-records';
import type { ProgramsRepository } from '../repository/programs-repository';
import type { ProgramFunctions } from '../server-functions/program-functions';

export type ProgramsListFunctions = Pick<
  ProgramFunctions,
  'duplicateProgramFn' | 'getProgramsPacingFn'
>;

export const LOAD_FAILED = 'Could not load programs.';
export const CREATE_FAILED = 'Could not create program.';
export const RENAME_FAILED = 'Could not rename program.';
export const DUPLICATE_FAILED = 'Could not duplicate program.';
export const DELETE_FAILED = 'Could not delete program.';

function messageOf(thrown: unknown, fallback: string): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  if (typeof thrown === 'string' && thrown !== '') return thrown;
  return fallback;
}

export interface ProgramsListState {
  /** Null until the first list arrives (from the cache or a load). */
  programs: ProgramSummary[] | null;
  pacing: ReadonlyMap<string, ProgramPacing>;
  error: string;
  busy: boolean;
  load(): Promise<void>;
  /** Each answers whether it succeeded; a failure is in `error`. */
  create(title: string, scheduledOn: string): Promise<string | null>;
  rename(programId: string, title: string): Promise<boolean>;
  duplicate(programId: string): Promise<string | null>;
  remove(programId: string): Promise<boolean>;
}

function pacingById(paces: readonly ProgramPacing[]): ReadonlyMap<string, ProgramPacing> {
  return new Map(paces.map((entry) => [entry.programId, entry]));
}

export function useProgramsList(
  repository: Pick<ProgramsRepository, 'listSummaries' | 'create' | 'rename' | 'delete'>,
  functions: ProgramsListFunctions,
): ProgramsListState {
  // The start's first answers, when they are in already, are this mount's first list.
  const [first] = useState(peekFirstProgramsList);
  const [programs, setPrograms] = useState<ProgramSummary[] | null>(
    () => first?.summaries ?? getCachedPrograms(),
  );
  const [pacing, setPacing] = useState<ReadonlyMap<string, ProgramPacing>>(() =>
    pacingById(first?.pacing ?? []),
  );
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const generation = useRef(0);
  const mounted = useRef(false);

  const firstIsCurrent = useRef(first !== null);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // From the first mount on, the list reads for itself; a late first answer is dropped.
  useEffect(() => {
    settleFirstProgramsList();
    if (first !== null) setCachedPrograms(first.summaries);
  }, [first]);

  const isCurrent = useCallback(
    (ticket: number) => mounted.current && ticket === generation.current,
    [],
  );

  // Kept apart from `load` so the first load, made from an effect, sets state
  // only once its answers are in.
  const fetchList = useCallback((): Promise<void> => {
    generation.current += 1;
    const ticket = generation.current;
    return readProgramsList(repository, functions).then(
      ({ summaries, pacing: paces }) => {
        if (!isCurrent(ticket)) return;
        setCachedPrograms(summaries);
        setPrograms(summaries);
        setPacing(pacingById(paces));
        setError('');
      },
      () => {
        if (isCurrent(ticket)) setError(LOAD_FAILED);
      },
    );
  }, [repository, functions, isCurrent]);

  const load = useCallback(() => {
    setError('');
    return fetchList();
  }, [fetchList]);

  useEffect(() => {
    // A mount that began with the start's answers has nothing to read yet.
    if (firstIsCurrent.current) {
      firstIsCurrent.current = false;
      return;
    }
    void fetchList();
  }, [fetchList]);

  /** Runs one change with the buttons held, after making earlier loads stale. */
  const change = useCallback(async <T>(work: () => Promise<T>): Promise<T> => {
    generation.current += 1;
    setBusy(true);
    try {
      return await work();
    } finally {
      if (mounted.current) setBusy(false);
    }
  }, []);

  const fail = useCallback((text: string) => {
    if (mounted.current) setError(text);
  }, []);

  const create = useCallback(
    (title: string, scheduledOn: string) =>
      change(async () => {
        setError('');
        try {
          const date = scheduledOn.trim();
          const { id } = await repository.create({ title, scheduledOn: date === '' ? null : date });
          // The builder opens next, but its screen loads on its own: until it
          // is in, this list stays on screen and must show the new program.
          void load();
          return id;
        } catch (thrown) {
          fail(messageOf(thrown, CREATE_FAILED));
          return null;
        }
      }),
    [change, repository, load, fail],
  );

  const rename = useCallback(
    (programId: string, title: string) =>
      change(async () => {
        try {
          await repository.rename(programId, title.trim());
        } catch {
          fail(RENAME_FAILED);
          return false;
        }
        void load();
        return true;
      }),
    [change, repository, load, fail],
  );

  const duplicate = useCallback(
    (programId: string) =>
      change(async () => {
        try {
          const copy = (await functions.duplicateProgramFn({ programId })).programId;
          void load();
          return copy;
        } catch {
          fail(DUPLICATE_FAILED);
          return null;
        }
      }),
    [change, functions, load, fail],
  );

  const remove = useCallback(
    (programId: string) =>
      change(async () => {
        try {
          await repository.delete(programId);
        } catch {
          fail(DELETE_FAILED);
          return false;
        }
        const without = (list: ProgramSummary[] | null) =>
          list?.filter((program) => program.id !== programId) ?? null;
        const cached = without(getCachedPrograms());
        if (cached !== null) setCachedPrograms(cached);
        if (mounted.current) setPrograms(without);
        void load();
        return true;
      }),
    [change, repository, load, fail],
  );

  return { programs, pacing, error, busy, load, create, rename, duplicate, remove };
}
