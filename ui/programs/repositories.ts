// The repositories the programs' screens use: the library's and the programs'.
import { useRepositoriesAs } from '../core/db/repositories-context';
import type { LibraryRepositories } from '../library/repositories';
import type { ProgramsRepository } from './repository/programs-repository';

export interface ProgramRepositories extends LibraryRepositories {
  programs: ProgramsRepository;
}

export function useRepositories(): ProgramRepositories {
  return useRepositoriesAs<ProgramRepositories>();
}
