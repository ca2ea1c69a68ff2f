// The client side of media import: the host's "Import media" dialog, the
// files dropped on a window, and the address of a stored file.
import { repositoryContext } from '../../../core/db/repository-context';
import { resolveMediaUrl as resolveUrlIn } from '../media-url';
import { invoke } from '../../../core/shell';
import type { ImportedMedia } from '../media-model';
import { readImportedMediaList } from './imported-media';

/** Sent by the host to every window, payload null, after files were dropped on one. */
export const MEDIA_FILE_DROP_EVENT = 'quarn-media-file-drop';

/**
 * Opens the host's "Import media" dialog and answers the copies made, in the
 * order chosen. A closed dialog, or files the host refused, answer [].
 */
export async function pickAndImportMediaFiles(): Promise<ImportedMedia[]> {
  return readImportedMediaList(await invoke<unknown>('pick_and_import_media_files'));
}

/**
 * Imports what was dropped on any window since the last ask; each dropped
 * file is handed out once, so an immediate second call answers [].
 */
export async function importDroppedMediaFiles(): Promise<ImportedMedia[]> {
  return readImportedMediaList(await invoke<unknown>('import_dropped_media_files'));
}

/**
 * The address the web view loads a stored file from: "" for an empty path,
 * otherwise the host's answer on the bridge's asset route. A path the host
 * refuses, or a file that is gone, rejects with the host's text.
 */
export function resolveMediaUrl(relativePath: string): Promise<string> {
  return resolveUrlIn(repositoryContext(), relativePath);
}
