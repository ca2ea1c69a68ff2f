// The records the programs repository answers, and the readers of the loose
// values (tags, undo entries) that come back from the UI or other writers.
import type { Cue } from '../../library/cues/cue';
import type { SlideScene } from '../../library/slides/scene-types';
import { isPlainObject } from '../../library/themes/look-reader';
import type { BackgroundAudioSettings } from '../../library/audio/background-audio';
import type { Song } from '../../library/songs/song-repository';
import type { LookOverride } from '../../library/look-override/look-override';

/** Most visible entries a program holds; bulk requests take at most this many ids. */
export const PROGRAM_ENTRY_LIMIT = 40;

export { PLACEHOLDER_WORKSPACE_ID } from '../../library/slides/slide-image-path';
export const PLACEHOLDER_USER_ID = '00000000-0000-4000-8000-000000000002';
export const PLACEHOLDER_USER_EMAIL = 'operator@quarn.local';
/** Handed to the run deck when the LAN clicker server gives no present token. */
export const PLACEHOLDER_PRESENT_TOKEN = 'quarn-local-present_00';

export const ENTRY_TAG_COLORS = [
  'blue',
  'cyan',
  'teal',
  'green',
  'amber',
  'orange',
  'red',
  'pink',
] as const;
export type EntryTagColor = (typeof ENTRY_TAG_COLORS)[number];

export interface EntryTag {
  label: string;
  color: EntryTagColor;
}

export interface ProgramSummary {
  id: string;
  title: string;
  scheduledOn: string | null;
  songCount: number;
  mediaCount: number;
}

export interface ProgramItem {
  entryId: string;
  position: number;
  song: Song | null;
  slideDeckId: string | null;
  slideDeckTitle: string | null;
  mediaId: string | null;
  scenes: SlideScene[];
  cue: Cue;
  tag: EntryTag | null;
  /** Song items only: true while the entry uses the song's own audio. */
  useSongAudioDefault?: boolean;
  /** Song items only: the entry's own settings, null when none or unreadable. */
  audioOverride?: BackgroundAudioSettings | null;
}

export interface OwnedProgram {
  id: string;
  title: string;
  scheduledOn: string | null;
  items: ProgramItem[];
  lookOverride: LookOverride;
}

export type RestorableKind = 'song' | 'media' | 'slides';

export interface RestorableEntry {
  kind: RestorableKind;
  refId: string;
  index: number;
  tag: { label: string; color: string } | null;
}

/**
 * The library songs a setlist holds, each once. An entry whose song left the
 * library is not among the items, so these are live songs.
 */
export function setlistSongCount(items: readonly ProgramItem[]): number {
  return new Set(items.flatMap((item) => (item.song === null ? [] : [item.song.id]))).size;
}

/** A tag is shown only when both its label and its colour are set. */
export function entryTagOf(row: { tag_label?: unknown; tag_color?: unknown }): EntryTag | null {
  const { tag_label: label, tag_color: color } = row;
  if (typeof label !== 'string' || label === '' || typeof color !== 'string' || color === '')
    return null;
  const known = (ENTRY_TAG_COLORS as readonly string[]).includes(color);
  return { label, color: known ? (color as EntryTagColor) : 'blue' };
}

function textForm(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

/** One entry of an undo request, read leniently. */
export function readRestorableEntry(value: unknown): RestorableEntry {
  const source = isPlainObject(value) ? value : {};
  const kind: RestorableKind =
    source.kind === 'media' || source.kind === 'slides' ? source.kind : 'song';
  const index =
    typeof source.index === 'number' && Number.isFinite(source.index) ? source.index : 0;
  const tag = isPlainObject(source.tag)
    ? {
        label: textForm(source.tag.label),
        color: typeof source.tag.color === 'string' ? source.tag.color : 'blue',
      }
    : null;
  return { kind, refId: textForm(source.refId), index, tag };
}
