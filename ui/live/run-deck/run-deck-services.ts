// The run deck's calls over one window's database handle and host: the live
// operations, the program's look save, a song's theme change, the public
// link and the audience window.
import type { DesktopDatabase } from '../../core/db';
import type { LiveRepositories } from '../repositories';
import { createSongAudioFunctions } from '../../library/audio/song-audio-function';
import { cueFromSong } from '../../library/cues';
import { createSongFunctions } from '../../library/songs/editor/song-functions';
import type { LookOverride } from '../../library/look-override/look-override';
import { createProgramFunctions } from '../../programs/server-functions';
import { presentClickerTokens } from '../present/clicker-token-store';
import type { HostInvoke } from '../../programs/server-functions/program-functions';
import { createLiveFunctions } from '../operations/live-functions';
import { desktopPublicPresentUrlFromStatus } from './public-link';
import type { RunDeckServices } from './run-deck-types';

export interface RunDeckServiceDeps {
  repositories: LiveRepositories;
  database: () => Promise<DesktopDatabase>;
  invoke: HostInvoke;
  audienceOutput: { isOpen(): Promise<boolean>; open(): Promise<void> };
  confidenceMonitor?: { isOpen(): Promise<boolean>; open(): Promise<void> };
  writeClipboard?: (text: string) => Promise<void>;
}

function errorText(error: unknown, fallback: string): string {
  if (typeof error === 'string' && error !== '') return error;
  if (error instanceof Error && error.message !== '') return error.message;
  return fallback;
}

export function createRunDeckServices(deps: RunDeckServiceDeps): RunDeckServices {
  const { repositories, database, invoke } = deps;
  const programFunctions = createProgramFunctions({
    repositories,
    database,
    invoke,
    // Through the live row's own save queue, so a rotation never races a step.
    clickerTokens: presentClickerTokens(repositories.present),
  });
  const songFunctions = createSongFunctions({ repositories, database });
  const songAudio = createSongAudioFunctions({ database, media: repositories.media });
  return {
    live: createLiveFunctions({ repositories, database }),
    setlist: programFunctions,
    songs: {
      getSong: (songId) => repositories.songs.get(songId),
      createSongFn: songFunctions.createSongFn,
      saveSongFn: songFunctions.saveSongFn,
      getSongBackgroundAudioFn: songAudio.getSongBackgroundAudioFn,
      addProgramSongFn: programFunctions.addProgramSongFn,
    },
    runLibrary: async () => {
      const library = await programFunctions.getRunLibraryFn();
      return { songs: library.songs, media: library.media };
    },
    songSearch: repositories.songs,
    updateProgramOverride: async (programId: string, override: LookOverride) => {
      try {
        return await programFunctions.updateProgramOverrideFn({
          programId,
          themeId: override.themeId,
          fontSize: override.fontSize,
          customFontPx: override.customFontPx,
          textCase: override.textCase,
          fontWeight: override.fontWeight,
          fontFamily: override.fontFamily,
          tempoOverride: override.tempoOverride,
          enabled: override.enabled,
        });
      } catch (error) {
        return { error: errorText(error, 'Unable to save look') };
      }
    },
    // Through the song function, so its checks of the song and theme hold here too.
    updateSongTheme: async (songId, themeId) => {
      try {
        const answer = await songFunctions.updateSongThemeFn({ data: { songId, themeId } });
        return 'error' in answer ? answer : { song: cueFromSong(answer.song) };
      } catch (error) {
        return { error: errorText(error, 'Unable to save theme') };
      }
    },
    publicPresentUrl: async () =>
      desktopPublicPresentUrlFromStatus(await invoke<unknown>('clicker_server_status')),
    writeClipboard: deps.writeClipboard ?? ((text) => navigator.clipboard.writeText(text)),
    isAudienceOutputOpen: () => deps.audienceOutput.isOpen(),
    openAudienceOutput: () => deps.audienceOutput.open(),
    openConfidenceMonitor: () => deps.confidenceMonitor?.open() ?? Promise.resolve(),
  };
}
