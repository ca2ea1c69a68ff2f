// The server functions the builder calls, made over their own repositories on
// the window's database handle and host; a test or fixture page hands in others.
import { createContext, useContext, useMemo } from 'react';
import { getRepositories } from '../repositories';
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
  return useMemo(() => {
    if (given) return given;
    const repositories = getRepositories();
    return {
      programs: createProgramFunctions({
        repositories,
        database: getDesktopDatabase,
        invoke,
        clickerTokens: liveRowClickerTokens(getDesktopDatabase),
      }),
      songs: createSongFunctions({ repositories, database: getDesktopDatabase }),
    };
  }, [given]);
}
