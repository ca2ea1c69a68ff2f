// Turns the host's import answers into library rows, one after the other, so
// the rows are created in the order the files were chosen or dropped.
import type { MediaRepository } from './media-repository';
import { mediaRowFromImport, type ImportedMedia, type MediaItem } from './media-model';

/**
 * Creates one row per answer. A failing creation ends the run: the rows made
 * before it stay, and its file stays copied in the media folder without one.
 */
export async function createImportedRows(
  media: Pick<MediaRepository, 'create'>,
  imported: readonly ImportedMedia[],
): Promise<MediaItem[]> {
  const created: MediaItem[] = [];
  for (const answer of imported) created.push(await media.create(mediaRowFromImport(answer)));
  return created;
}
