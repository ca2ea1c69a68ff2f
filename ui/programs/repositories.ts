// The repositories the programs' screens use: the library's and the programs'.
import { useRepositoriesAs } from '../core/db/repositories-context';
import { getRepositoriesAs } from '../core/db/repositories-slot';
import type { LibraryRepositories } from '../library/repositories';
import type { ProgramsRepository } from './repository/programs-repository';

export interface ProgramRepositories extends LibraryRepositories {
  programs: ProgramsRepository;
}

export function useRepositories(): ProgramRepositories {
  return useRepositoriesAs<ProgramRepositories>();
}

/** The server functions' memoised repositories (core/db/repositories-slot.ts). */
export function getRepositories(): ProgramRepositories {
  return getRepositoriesAs<ProgramRepositories>();
}
