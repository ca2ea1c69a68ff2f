// A file the page holds (from its own file input) imported through the host:
// the type and size are checked here first, so a refused file never crosses
// the bridge, and the host checks them again before it writes anything.
import { invoke } from '../../../core/shell';
import type { ImportedMedia } from '../media-model';
import { readImportedMediaList } from './imported-media';

export type ImportKind = 'image' | 'video' | 'audio';

/** The host's own limit; a larger file is refused before it is read. */
export const MAX_IMPORT_BYTES = 512 * 1024 * 1024;
export const FILE_TOO_LARGE_MESSAGE = 'File is too large. The limit is 512 MB.';

const KIND_OF_EXTENSION: Readonly<Record<string, ImportKind>> = {
  png: 'image',
  jpg: 'image',
  jpeg: 'image',
  webp: 'image',
  gif: 'image',
  mp4: 'video',
  webm: 'video',
  mp3: 'audio',
  m4a: 'audio',
};

/** The kind the host will take a file name as, or null when it takes none. */
export function importKindOf(fileName: string): ImportKind | null {
  const dot = fileName.lastIndexOf('.');
  if (dot <= 0 || dot === fileName.length - 1) return null;
  return KIND_OF_EXTENSION[fileName.slice(dot + 1).toLowerCase()] ?? null;
}

export interface FileImportCheck {
  kinds: readonly ImportKind[];
  /** The sentence for a file of another kind. */
  wrongKindMessage: string;
}

/** Null when the file may be sent, else the sentence that refuses it. */
export function refuseFileImport(
  file: Pick<File, 'name' | 'size'>,
  check: FileImportCheck,
): string | null {
  const kind = importKindOf(file.name);
  if (kind === null || !check.kinds.includes(kind)) return check.wrongKindMessage;
  if (file.size > MAX_IMPORT_BYTES) return FILE_TOO_LARGE_MESSAGE;
  return null;
}

export type ImportBytesCall = (
  fileName: string,
  bytes: Uint8Array,
  kinds: readonly ImportKind[],
) => Promise<unknown>;

const hostImportBytes: ImportBytesCall = (fileName, bytes, kinds) =>
  invoke<unknown>(
    'import_media_bytes',
    { fileName, kinds: [...kinds] },
    { bytes: { key: 'bytes', data: bytes } },
  );

/**
 * Checks the file, then has the host copy it into the media folder. Rejects
 * with the refusal's sentence (ours or the host's); nothing is written then.
 */
export async function importFileBytes(
  file: File,
  check: FileImportCheck,
  call: ImportBytesCall = hostImportBytes,
): Promise<ImportedMedia> {
  const refusal = refuseFileImport(file, check);
  if (refusal !== null) throw new Error(refusal);
  const bytes = new Uint8Array(await file.arrayBuffer());
  const [record] = readImportedMediaList([await call(file.name, bytes, check.kinds)]);
  if (record === undefined) throw new Error('Unable to upload media');
  return record;
}
