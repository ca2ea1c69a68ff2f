// Which web setlist entries this computer can hold, and as what. An entry
// must name a program of this pull and something the local library has:
// scripture entries have no local form yet, and the media files themselves
// never travel, so an entry of media this computer lacks is left out.
import { looseText } from '../loose-text';
import { nowIso } from '../../core/db';
import type { WebProgramEntry } from './web-row-upserts';
import { jsonTextOrNull, numberOrNull, textOrNull } from './web-values';

export type EntrySkipReason =
  | 'no_ref'
  | 'missing_program'
  | 'scripture'
  | 'missing_song'
  | 'missing_media'
  | 'missing_slide_deck';

export interface EntryReferences {
  programIds: ReadonlySet<string>;
  songIds: ReadonlySet<string>;
  mediaIds: ReadonlySet<string>;
  slideDeckIds: ReadonlySet<string>;
}

export type EntryMapping = { entry: WebProgramEntry } | { skip: EntrySkipReason };

const named = (value: unknown): string | null =>
  value === undefined || value === null || looseText(value) === '' ? null : looseText(value);

export function mapWebProgramEntry(
  row: Record<string, unknown>,
  refs: EntryReferences,
): EntryMapping {
  const id = named(row.id);
  const programId = named(row.program_id);
  if (!id || !programId) return { skip: 'no_ref' };
  if (!refs.programIds.has(programId)) return { skip: 'missing_program' };
  if (row.scripture !== undefined && row.scripture !== null) return { skip: 'scripture' };
  const songId = named(row.song_id);
  const mediaId = named(row.media_id);
  if (!songId && !mediaId) return { skip: 'no_ref' };

  let slideDeckId: string | null = null;
  let localMediaId: string | null = null;
  if (songId) {
    if (!refs.songIds.has(songId)) return { skip: 'missing_song' };
  } else if (row.media_kind === 'slides') {
    if (!refs.slideDeckIds.has(mediaId!)) return { skip: 'missing_slide_deck' };
    slideDeckId = mediaId;
  } else {
    if (!refs.mediaIds.has(mediaId!)) return { skip: 'missing_media' };
    localMediaId = mediaId;
  }
  const createdAt = textOrNull(row.created_at) ?? nowIso();
  return {
    entry: {
      id,
      program_id: programId,
      position: numberOrNull(row.position) ?? 0,
      song_id: songId,
      slide_deck_id: slideDeckId,
      media_id: localMediaId,
      tag_label: textOrNull(row.tag_label),
      tag_color: textOrNull(row.tag_color),
      audio_override: jsonTextOrNull(row.audio_override),
      created_at: createdAt,
      updated_at: createdAt,
    },
  };
}
