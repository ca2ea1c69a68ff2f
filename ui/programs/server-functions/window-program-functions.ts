// The program server functions as a screen of this window calls them: over the
// window's own repositories and database handle, with the clicker token kept in
// the live row.
import { getDesktopDatabase } from '../../core/db';
import { invoke } from '../../core/shell';
import { getRepositories } from '../repositories';
import { liveRowClickerTokens } from './clicker-token';
import { createProgramFunctions, type ProgramFunctions } from './program-functions';

export function windowProgramFunctions(): ProgramFunctions {
  return createProgramFunctions({
    repositories: getRepositories(),
    database: getDesktopDatabase,
    invoke,
    clickerTokens: liveRowClickerTokens(getDesktopDatabase),
  });
}
