// Unsaved editor states kept in the web view's local storage, so that a crash
// or a closed dialog never loses what was typed. Song and slide-deck drafts
// share one key prefix and the same storage rules.
import { nowIso } from '../../../core/db/now-iso';
import { isPlainObject } from '../../themes/look-reader';
import type { Song } from '../song-repository';
import type { SongDraftFields } from './song-fields';

export const EDITOR_DRAFT_PREFIX = 'quarn-editor-draft:';

export interface SongDraft extends SongDraftFields {
  /** ISO-8601 time the draft was written. */
  savedAt: string;
}

function storage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    // A web view with storage switched off has no drafts at all.
    return null;
  }
}

function readJson(key: string): unknown {
  const text = storage()?.getItem(key);
  if (text === null || text === undefined) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

/** False when storage refused the write (full, or switched off). */
function writeJson(key: string, value: unknown): boolean {
  try {
    const target = storage();
    if (target === null) return false;
    target.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}

function remove(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // Nothing to remove when storage cannot be reached.
  }
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

export const songDraftKey = (songId: string) => `${EDITOR_DRAFT_PREFIX}song:${songId}`;

export function readSongDraft(songId: string): SongDraft | null {
  const value = readJson(songDraftKey(songId));
  if (!isPlainObject(value)) return null;
  return {
    title: textOf(value.title),
    artist: textOf(value.artist),
    lyrics: textOf(value.lyrics),
    themeId: textOf(value.themeId),
    tempo: textOf(value.tempo),
    bpm: textOf(value.bpm),
    savedAt: textOf(value.savedAt),
  };
}

export function writeSongDraft(songId: string, draft: SongDraft): boolean {
  return writeJson(songDraftKey(songId), draft);
}

export function clearSongDraft(songId: string): void {
  remove(songDraftKey(songId));
}

export const slideDraftKey = (deckId: string) => `${EDITOR_DRAFT_PREFIX}slides:${deckId}`;

/** A slide-deck draft; its content is the deck editor's own. */
export function readSlideDraft(deckId: string): unknown {
  return readJson(slideDraftKey(deckId));
}

export function writeSlideDraft(deckId: string, draft: unknown): boolean {
  return writeJson(slideDraftKey(deckId), draft);
}

export function clearSlideDraft(deckId: string): void {
  remove(slideDraftKey(deckId));
}

/** A draft's tempo or BPM text as a whole number; empty, unreadable or 0 keeps the song's. */
function draftNumber(text: string, stored: number | null): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return stored;
  const number = Math.trunc(Number(trimmed));
  return Number.isFinite(number) && number !== 0 ? number : stored;
}

/** True when the draft was written after the song's last stored change. */
export function draftIsNewer(song: Pick<Song, 'updatedAt'>, draft: SongDraft): boolean {
  // A song without an update time always loses to a draft.
  if (!song.updatedAt) return true;
  return draft.savedAt > song.updatedAt;
}

/**
 * The song as the edit form should open it: the stored song, or the song with
 * its newer draft laid over it. `restored` says which.
 */
export function songWithDraft(song: Song, draft = readSongDraft(song.id)) {
  if (draft === null || !draftIsNewer(song, draft)) return { song, restored: false };
  const opened: Song = {
    ...song,
    title: draft.title,
    lyrics: draft.lyrics,
    artist: draft.artist === '' ? song.artist : draft.artist,
    themeId: draft.themeId === '' ? song.themeId : draft.themeId,
    tempo: draftNumber(draft.tempo, song.tempo),
    bpm: draftNumber(draft.bpm, song.bpm),
  };
  return { song: opened, restored: true };
}

/** The typed form of a song's fields, as the edit form first shows them. */
export function songDraftFields(song: Song | null | undefined): SongDraftFields {
  return {
    title: song?.title ?? '',
    artist: song?.artist ?? '',
    lyrics: song?.lyrics ?? '',
    themeId: song?.themeId ?? '',
    tempo: song?.tempo === null || song?.tempo === undefined ? '' : String(song.tempo),
    bpm: song?.bpm === null || song?.bpm === undefined ? '' : String(song.bpm),
  };
}

const sameFields = (a: SongDraftFields, b: SongDraftFields) =>
  a.title === b.title &&
  a.artist === b.artist &&
  a.lyrics === b.lyrics &&
  a.themeId === b.themeId &&
  a.tempo === b.tempo &&
  a.bpm === b.bpm;

/**
 * The `onAutosave` of an edit form opened on `opened`: writes the draft with the
 * time of writing. An untouched form writes nothing, so opening a song whose
 * stored copy is newer than an old draft does not overwrite that draft's text.
 */
export function songDraftAutosave(
  songId: string,
  opened: SongDraftFields,
  now: () => string = nowIso,
): (fields: SongDraftFields) => void {
  let touched = false;
  return (fields) => {
    touched ||= !sameFields(fields, opened);
    if (!touched) return;
    // A refused write (storage full) is dropped: the next change tries again.
    writeSongDraft(songId, { ...fields, savedAt: now() });
  };
}
