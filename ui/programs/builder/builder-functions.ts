// The server functions the builder calls, made over their own repositories on
// the window's database handle and host; a test or fixture page hands in others.
import { createContext, useContext, useMemo } from 'react';
import { getRepositories } from '../repositories';
import { getDesktopDatabase } from '../../core/db';
import { createSongFunctions, type SongFunctions } from '../../library/songs/editor/song-functions';
import type { ProgramFunctions } from '../server-functions/program-functions';
import { windowProgramFunctions } from '../server-functions/window-program-functions';

export interface BuilderFunctions {
  programs: ProgramFunctions;
  songs: SongFunctions;
}

export const BuilderFunctionsContext = createContext<BuilderFunctions | null>(null);

export function useBuilderFunctions(): BuilderFunctions {
  const given = useContext(BuilderFunctionsContext);
  return useMemo(() => {
    if (given) return given;
    return {
      programs: windowProgramFunctions(),
      songs: createSongFunctions({ repositories: getRepositories(), database: getDesktopDatabase }),
    };
  }, [given]);
}
