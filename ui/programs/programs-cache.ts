// The program list the programs page shows first while it reloads. It lives
// only as long as the page; the composition root fills it once at start.
import type { ProgramSummary } from './repository/program-records';

let programs: ProgramSummary[] | null = null;

export const getCachedPrograms = () => programs;

export function setCachedPrograms(list: ProgramSummary[]): void {
  programs = list;
}

/** Empties the slot; for tests only (through resetWarmLibraryCacheForTests). */
export function resetProgramsCacheForTests(): void {
  programs = null;
}
