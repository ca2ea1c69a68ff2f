// The song's own background track as the players receive it: read straight
// from the song row, so a setlist or the run deck can ask for it without
// loading the whole song.
import type { DesktopDatabase } from '../../core/db';
import { defineServerFn } from '../server-functions/define-server-fn';
import { parseSongId } from '../server-functions/validators';
import {
  readStoredBackgroundAudio,
  resolveBackgroundAudio,
  type AudioMediaSource,
  type ResolvedBackgroundAudio,
} from './background-audio';

export interface SongAudioDeps {
  database: () => Promise<DesktopDatabase>;
  media: AudioMediaSource;
}

export interface SongBackgroundAudioAnswer {
  backgroundAudio: ResolvedBackgroundAudio | null;
}

export function createSongAudioFunctions({ database, media }: SongAudioDeps) {
  return {
    // The program and entry ids are accepted for callers that send them; the
    // answer is always the song's own track, never an entry's override.
    getSongBackgroundAudioFn: defineServerFn({
      refusal: 'Unable to load audio',
      validate: (data) => ({ songId: parseSongId(data.songId) }),
      handler: async ({ songId }): Promise<SongBackgroundAudioAnswer> => {
        const db = await database();
        const rows = await db.select('SELECT audio FROM songs WHERE id = $1 LIMIT 1', [songId]);
        const settings = readStoredBackgroundAudio(rows[0]?.audio);
        return { backgroundAudio: await resolveBackgroundAudio(media, settings) };
      },
    }),
  };
}

export type SongAudioFunctions = ReturnType<typeof createSongAudioFunctions>;
