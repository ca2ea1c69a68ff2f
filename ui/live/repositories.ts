// The repositories the live screens use: everything below them and the
// presenting state.
import { useRepositoriesAs } from '../core/db/repositories-context';
import type { ProgramRepositories } from '../programs/repositories';
import type { PresentRepository } from './present/present-repository';

export interface LiveRepositories extends ProgramRepositories {
  present: PresentRepository;
}

export function useRepositories(): LiveRepositories {
  return useRepositoriesAs<LiveRepositories>();
}
