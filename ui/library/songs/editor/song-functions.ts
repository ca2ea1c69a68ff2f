// The song operations other screens call as server functions: create a song,
// save an edited one with its background track, and change only its theme.
import type { DesktopDatabase } from '../../../core/db';
import { nowIso } from '../../../core/db/now-iso';
import type { LibraryRepositories } from '../../repositories';
import type { Song, SongPatch } from '../song-repository';
import { defineServerFn } from '../../server-functions/define-server-fn';
import {
  parseBackgroundAudio,
  resolveBackgroundAudio,
  type BackgroundAudioSettings,
  type ResolvedBackgroundAudio,
} from '../../audio/background-audio';
import { parseLyrics } from '../../lyrics/lyrics-text';
import type { PlainObject } from '../../themes/look-reader';
import {
  parseArtist,
  parseBpm,
  parseSongId,
  parseSongThemeId,
  parseSongTitle,
  parseTempo,
} from './song-fields';

export interface SongFunctionDeps {
  repositories: Pick<LibraryRepositories, 'songs' | 'media'>;
  database: () => Promise<DesktopDatabase>;
}

export type SaveSongAnswer =
  { song: Song; backgroundAudio: ResolvedBackgroundAudio | null } | { error: string };

export type UpdateSongThemeAnswer = { song: Song } | { error: string };

function songFields(data: PlainObject) {
  return {
    title: parseSongTitle(data.title),
    lyrics: parseLyrics(data.lyrics),
    themeId: parseSongThemeId(data.themeId),
    tempo: parseTempo(data.tempo),
    bpm: parseBpm(data.bpm),
  };
}

function failureText(thrown: unknown, fallback: string): string {
  if (typeof thrown === 'string' && thrown !== '') return thrown;
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  return fallback;
}

export function createSongFunctions({ repositories, database }: SongFunctionDeps) {
  const { songs, media } = repositories;

  return {
    createSongFn: defineServerFn({
      refusal: 'Unable to create song',
      validate: (data) => ({ ...songFields(data), artist: parseArtist(data.artist) }),
      handler: (input): Promise<Song> => songs.create(input),
    }),

    saveSongFn: defineServerFn({
      refusal: 'Unable to save song',
      validate: (data) => {
        const songId = parseSongId(data.songId);
        const patch: SongPatch = songFields(data);
        if (Object.hasOwn(data, 'artist')) patch.artist = parseArtist(data.artist);
        const audioGiven = Object.hasOwn(data, 'audio');
        const audio = audioGiven ? parseBackgroundAudio(data.audio) : null;
        return { songId, patch, audioGiven, audio };
      },
      handler: async ({ songId, patch, audioGiven, audio }): Promise<SaveSongAnswer> => {
        try {
          if (audioGiven) await writeSongAudio(database, songId, audio);
          const song = await songs.update(songId, patch);
          const backgroundAudio = await resolveBackgroundAudio(media, audio ?? song.audio);
          return { song, backgroundAudio };
        } catch (thrown) {
          console.error('Saving the song failed', thrown);
          return { error: failureText(thrown, 'Unable to save song') };
        }
      },
    }),

    updateSongThemeFn: defineServerFn({
      refusal: 'Unable to save theme',
      validate: (data) => ({
        songId: parseSongId(data.songId),
        themeId: parseSongThemeId(data.themeId),
      }),
      handler: async ({ songId, themeId }): Promise<UpdateSongThemeAnswer> => {
        try {
          return { song: await songs.update(songId, { themeId }) };
        } catch (thrown) {
          console.error('Saving the song theme failed', thrown);
          return { error: failureText(thrown, 'Unable to save theme') };
        }
      },
    }),
  };
}

/** The song's own track settings; null stores no settings. */
async function writeSongAudio(
  database: () => Promise<DesktopDatabase>,
  songId: string,
  audio: BackgroundAudioSettings | null,
): Promise<void> {
  const db = await database();
  await db.execute('UPDATE songs SET audio = $1, updated_at = $2 WHERE id = $3', [
    audio === null ? null : JSON.stringify(audio),
    nowIso(),
    songId,
  ]);
}

export type SongFunctions = ReturnType<typeof createSongFunctions>;
