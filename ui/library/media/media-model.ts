// What a media item is: its kinds, the MIME types the library knows, the
// checks its id and title pass, and how one imported file becomes a row.
import type { MediaCreateInput } from './media-repository';
import { isUuid } from '../themes/uuid-pattern';

export type { MediaItem, MediaSlide } from './media-repository';

export type MediaKind = 'image' | 'video' | 'audio' | 'deck' | 'slides';

export const MEDIA_MIME_TYPES = {
  image: ['image/jpeg', 'image/png', 'image/webp', 'image/gif'],
  video: ['video/mp4', 'video/webm'],
  audio: ['audio/mpeg', 'audio/mp3', 'audio/mp4', 'audio/x-m4a'],
} as const;

const KNOWN_MIME_TYPES: ReadonlySet<string> = new Set(Object.values(MEDIA_MIME_TYPES).flat());

// Browsers and older tools name the same two audio formats several ways; the
// library keeps one name for each.
const MIME_ALIASES: Readonly<Record<string, string>> = {
  'audio/mp3': 'audio/mpeg',
  'audio/x-mpeg': 'audio/mpeg',
  'audio/mpeg3': 'audio/mpeg',
  'audio/x-m4a': 'audio/mp4',
  'audio/m4a': 'audio/mp4',
};

/** The library's name for a MIME type, or null when it is not one the library takes. */
export function normalizeMediaMime(value: string): string | null {
  const mime = value.trim().toLowerCase();
  const alias = MIME_ALIASES[mime];
  if (alias !== undefined) return alias;
  return KNOWN_MIME_TYPES.has(mime) ? mime : null;
}

export function parseMediaId(value: unknown): string {
  if (!isUuid(value)) throw new Error('Media not found');
  return value;
}

export const MEDIA_TITLE_MAX_LENGTH = 200;

export function parseMediaTitle(value: unknown): string {
  if (typeof value !== 'string') throw new Error('Enter a title');
  const title = value.trim();
  if (title.length < 1 || title.length > MEDIA_TITLE_MAX_LENGTH)
    throw new Error('Title must be 1 to 200 characters');
  return title;
}

export function mediaKindLabel(kind: string): string {
  switch (kind) {
    case 'video':
      return 'Video';
    case 'deck':
      return 'Deck';
    case 'slides':
      return 'Slides';
    case 'audio':
      return 'Audio';
    default:
      return 'Image';
  }
}

/** One element of the host's answer to an import (the copy it made in the media folder). */
export interface ImportedMedia {
  relativePath: string;
  fileName: string;
  mimeType: string;
}

function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

function importedName(answer: ImportedMedia): string {
  const fields = answer as unknown as Record<string, unknown>;
  const named = trimmedText(fields.fileName) || trimmedText(fields.file_name);
  if (named !== '') return named;
  const lastSegment = trimmedText(fields.relativePath).split(/[/\\]/).at(-1) ?? '';
  return lastSegment.trim() || 'upload';
}

function titleOf(name: string): string {
  const dot = name.lastIndexOf('.');
  const stem = dot === -1 ? name : name.slice(0, dot);
  return stem === '' ? name : stem;
}

function kindOf(mimeType: string): MediaKind {
  if (mimeType.startsWith('video/')) return 'video';
  if (mimeType.startsWith('audio/')) return 'audio';
  return 'image';
}

/** The row the media repository creates for one imported file. */
export function mediaRowFromImport(answer: ImportedMedia): MediaCreateInput {
  const fields = answer as unknown as Record<string, unknown>;
  const mimeType = typeof fields.mimeType === 'string' ? fields.mimeType : '';
  return {
    title: titleOf(importedName(answer)),
    kind: kindOf(mimeType),
    relativePath: typeof fields.relativePath === 'string' ? fields.relativePath : '',
    mimeType,
  };
}
