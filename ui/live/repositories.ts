// The repositories the live screens use: everything below them and the
// presenting state.
import { useRepositoriesAs } from '../core/db/repositories-context';
import { getRepositoriesAs } from '../core/db/repositories-slot';
import type { ProgramRepositories } from '../programs/repositories';
import type { PresentRepository } from './present/present-repository';

export interface LiveRepositories extends ProgramRepositories {
  present: PresentRepository;
}

export function useRepositories(): LiveRepositories {
  return useRepositoriesAs<LiveRepositories>();
}

/** The server functions' memoised repositories (core/db/repositories-slot.ts). */
export function getRepositories(): LiveRepositories {
  return getRepositoriesAs<LiveRepositories>();
}
