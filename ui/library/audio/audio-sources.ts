// Where the background-audio form finds tracks on this computer: the media
// library's audio items, and an upload that imports one file through the
// host's "Import media" dialog and makes it a library item.
import type { MediaRepository } from '../media/media-repository';
import { pickAndImportMediaFiles } from '../media/import';
import { mediaRowFromImport, type ImportedMedia } from '../media/media-model';

export interface AudioChoice {
  id: string;
  title: string;
}

export interface BackgroundAudioSources {
  listAudio(): Promise<AudioChoice[]>;
  /** The new item, or null when the operator closed the dialog without a file. */
  uploadAudio(): Promise<AudioChoice | null>;
}

export const NOT_AUDIO_MESSAGE = 'Use an MP3 or M4A file';
export const NO_ITEM_MESSAGE = 'Unable to save audio';
export const UPLOAD_FALLBACK_MESSAGE = 'Unable to upload audio';

export type ImportOneFile = () => Promise<ImportedMedia[]>;

export function localAudioSources(
  media: Pick<MediaRepository, 'list' | 'create'>,
  importFiles: ImportOneFile = pickAndImportMediaFiles,
): BackgroundAudioSources {
  return {
    async listAudio() {
      const items = await media.list();
      return items
        .filter((item) => item.kind === 'audio')
        .map((item) => ({ id: item.id, title: item.title }));
    },
    async uploadAudio() {
      const answers = await importFiles();
      if (answers.length === 0) return null;
      // The dialog may return several files; the first one is the choice.
      const row = mediaRowFromImport(answers[0]!);
      if (row.kind !== 'audio') throw new Error(NOT_AUDIO_MESSAGE);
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
