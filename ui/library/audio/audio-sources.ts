// Where the background-audio form finds tracks on this computer: the media
// library's audio items, and an upload that has the host copy one MP3 or M4A
// file the form's file input holds and makes it a library item. The type is
// checked before anything is copied, so a refused file leaves nothing behind.
import type { MediaRepository } from '../media/media-repository';
import { importFileBytes, type ImportBytesCall } from '../media/import/import-bytes';
import { mediaRowFromImport } from '../media/media-model';

export interface AudioChoice {
  id: string;
  title: string;
}

export interface BackgroundAudioSources {
  listAudio(): Promise<AudioChoice[]>;
  /** The new item made from one chosen file. */
  uploadAudio(file: File): Promise<AudioChoice>;
}

export const NOT_AUDIO_MESSAGE = 'Use an MP3 or M4A file';
export const NO_ITEM_MESSAGE = 'Unable to save audio';
export const UPLOAD_FALLBACK_MESSAGE = 'Unable to upload audio';

export function localAudioSources(
  media: Pick<MediaRepository, 'list' | 'create'>,
  importBytes?: ImportBytesCall,
): BackgroundAudioSources {
  return {
    async listAudio() {
      const items = await media.list();
      return items
        .filter((item) => item.kind === 'audio')
        .map((item) => ({ id: item.id, title: item.title }));
    },
    async uploadAudio(file) {
      const imported = await importFileBytes(
        file,
        { kinds: ['audio'], wrongKindMessage: NOT_AUDIO_MESSAGE },
        importBytes,
      );
      const row = mediaRowFromImport(imported);
      const item = (await media.create(row)) as AudioChoice | null;
      if (item === null || item === undefined) throw new Error(NO_ITEM_MESSAGE);
      return { id: item.id, title: item.title };
    },
  };
}

export function uploadFailureMessage(thrown: unknown): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  if (typeof thrown === 'string' && thrown !== '') return thrown;
  return UPLOAD_FALLBACK_MESSAGE;
}
