// The two program server functions the list calls. They run in the page over
// the server functions' own repositories on the window's database handle; a
// test or a fixture page hands in ones built over another handle.
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { windowProgramFunctions } from '../server-functions';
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
  return useMemo(() => given ?? windowProgramFunctions(), [given]);
}
