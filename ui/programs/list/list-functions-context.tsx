// The two program server functions the list calls. They run in the page over
// the window's own database handle; a test or a fixture page hands in ones
// built over another handle.
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { useRepositories } from '../repositories';
import { getDesktopDatabase } from '../../core/db';
import { invoke } from '../../core/shell';
import { createProgramFunctions, liveRowClickerTokens } from '../server-functions';
import type { ProgramsListFunctions } from './use-programs-list';

const ListFunctionsContext = createContext<ProgramsListFunctions | null>(null);

export function ProgramsListFunctionsProvider({
  functions,
  children,
}: {
  functions: ProgramsListFunctions;
  children: ReactNode;
}) {
  return (
    <ListFunctionsContext.Provider value={functions}>{children}</ListFunctionsContext.Provider>
  );
}

export function useProgramsListFunctions(): ProgramsListFunctions {
  const given = useContext(ListFunctionsContext);
  const repositories = useRepositories();
  return useMemo(
    () =>
      given ??
      createProgramFunctions({
        repositories,
        database: getDesktopDatabase,
        invoke,
        clickerTokens: liveRowClickerTokens(getDesktopDatabase),
      }),
    [given, repositories],
  );
}
