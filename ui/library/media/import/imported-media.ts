// The host's import answers as the media page may trust them: a list of
// {relativePath, fileName, mimeType} records, each a copy that made it into
// the media folder.
import type { ImportedMedia } from '../media-model';

/** The nine extensions the host takes, in the order its dialog lists them. */
export const MEDIA_EXTENSIONS = [
  'png',
  'jpg',
  'jpeg',
  'webp',
  'gif',
  'mp4',
  'webm',
  'mp3',
  'm4a',
] as const;

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

/**
 * Keeps the well-formed records in their order. Anything else (an answer that
 * is not a list, a record without its relative path or name) is left out, so
 * no row is ever made for a file the host did not report whole.
 */
export function readImportedMediaList(value: unknown): ImportedMedia[] {
  if (!Array.isArray(value)) return [];
  const list: ImportedMedia[] = [];
  for (const entry of value as unknown[]) {
    if (typeof entry !== 'object' || entry === null) continue;
    const { relativePath, fileName, mimeType } = entry as Record<string, unknown>;
    if (!nonEmptyText(relativePath) || !nonEmptyText(fileName) || typeof mimeType !== 'string') {
      continue;
    }
    list.push({ relativePath, fileName, mimeType });
  }
  return list;
}
