// The server functions the builder calls, made over the window's own
// database handle and host; a test or fixture page hands in others.
import { createContext, useContext, useMemo } from 'react';
import { useRepositories } from '../repositories';
import { getDesktopDatabase } from '../../core/db';
import { invoke } from '../../core/shell';
import { createSongFunctions, type SongFunctions } from '../../library/songs/editor/song-functions';
import {
  createProgramFunctions,
  type ProgramFunctions,
} from '../server-functions/program-functions';
import { liveRowClickerTokens } from '../server-functions/clicker-token';

export interface BuilderFunctions {
  programs: ProgramFunctions;
  songs: SongFunctions;
}

export const BuilderFunctionsContext = createContext<BuilderFunctions | null>(null);

export function useBuilderFunctions(): BuilderFunctions {
  const given = useContext(BuilderFunctionsContext);
  const repositories = useRepositories();
  return useMemo(
    () =>
      given ?? {
        programs: createProgramFunctions({
          repositories,
          database: getDesktopDatabase,
          invoke,
          clickerTokens: liveRowClickerTokens(getDesktopDatabase),
        }),
        songs: createSongFunctions({ repositories, database: getDesktopDatabase }),
      },
    [given, repositories],
  );
}
