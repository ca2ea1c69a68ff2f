// The programs list's first answers, asked for as soon as the program's code has loaded
// (app/main-app.tsx), before React renders anything. When they are in by the time the
// list first renders, it draws them at once: a start then renders, lays out and paints
// the page once, not the shell with a loading list and then the list. Only the first
// mount may take them; an answer that comes later is dropped, as the list reads for
// itself by then.
import type { ProgramPacing } from '../../library/look-override/pacing';
import { getRepositories } from '../repositories';
import type { ProgramSummary } from '../repository/program-records';
import type { ProgramsRepository } from '../repository/programs-repository';
import { windowProgramFunctions, type ProgramFunctions } from '../server-functions';

export interface FirstProgramsList {
  summaries: ProgramSummary[];
  pacing: ProgramPacing[];
}

let first: FirstProgramsList | 'waiting' | 'taken' | null = null;

/**
 * Starts the first load with `load` (outside the desktop shell it fails, and is
 * dropped); answers once it has ended either way.
 */
export function loadProgramsListFirst(
  load: () => Promise<FirstProgramsList> = readFromDatabase,
): Promise<void> {
  if (first !== null) return Promise.resolve();
  first = 'waiting';
  return load().then(
    (list) => {
      if (first === 'waiting') first = list;
    },
    () => {
      // The list's own load reads again and reports a failure.
    },
  );
}

/** The first answers if they are in and no list has mounted yet. Reads, never changes. */
export function peekFirstProgramsList(): FirstProgramsList | null {
  return typeof first === 'object' ? first : null;
}

/** A list has mounted: from now on it reads for itself. */
export function settleFirstProgramsList(): void {
  first = 'taken';
}

export function resetFirstProgramsListForTests(): void {
  first = null;
}

/** The list's two reads, asked for together: the programs and their pacing. */
export async function readProgramsList(
  repository: Pick<ProgramsRepository, 'listSummaries'>,
  functions: Pick<ProgramFunctions, 'getProgramsPacingFn'>,
): Promise<FirstProgramsList> {
  const [summaries, pacing] = await Promise.all([
    repository.listSummaries(),
    functions.getProgramsPacingFn(),
  ]);
  return { summaries, pacing };
}

function readFromDatabase(): Promise<FirstProgramsList> {
  return readProgramsList(getRepositories().programs, windowProgramFunctions());
}
