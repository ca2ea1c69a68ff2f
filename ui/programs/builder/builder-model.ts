// What the setlist builder derives from the program on screen: which rows a
// tag filter hides, the tags in use, the count line, the setlist's usual
// theme, where a move or a drop lands, what an undo must put back, which
// library songs a search shows, and which items a change left as they were.
// Plain data in and out, so every rule is tested without a page.
import { dequal } from 'dequal';
import { isUuid } from '../../library/themes/uuid-pattern';
import type { SongRowMatches } from '../../library/songs/song-repository';
import type {
  EntryTag,
  OwnedProgram,
  ProgramItem,
  RestorableEntry,
} from '../repository/program-records';

export interface TagFilter {
  hideAll: boolean;
  /** Tag keys (colour + ":" + label) the operator focused. */
  focused: readonly string[];
}

export const NO_TAG_FILTER: TagFilter = { hideAll: false, focused: [] };

export function tagKey(tag: EntryTag): string {
  return `${tag.color}:${tag.label}`;
}

export function isHidden(item: Pick<ProgramItem, 'tag'>, filter: TagFilter): boolean {
  if (filter.hideAll) return true;
  if (filter.focused.length === 0) return false;
  return item.tag === null || !filter.focused.includes(tagKey(item.tag));
}

export interface UsedTag {
  key: string;
  label: string;
  color: EntryTag['color'];
  count: number;
  entryIds: string[];
}

/** One per distinct tag, in the order the setlist first shows it. */
export function tagsInUse(items: readonly Pick<ProgramItem, 'entryId' | 'tag'>[]): UsedTag[] {
  const byKey = new Map<string, UsedTag>();
  for (const item of items) {
    if (item.tag === null) continue;
    const key = tagKey(item.tag);
    const used = byKey.get(key);
    if (used === undefined)
      byKey.set(key, {
        key,
        label: item.tag.label,
        color: item.tag.color,
        count: 1,
        entryIds: [item.entryId],
      });
    else {
      used.count += 1;
      used.entryIds.push(item.entryId);
    }
  }
  return [...byKey.values()];
}

/** "All" shows everything when all is hidden, else clears focused tags, else hides all. */
export function pressAllTags(filter: TagFilter): TagFilter {
  if (filter.hideAll) return NO_TAG_FILTER;
  if (filter.focused.length > 0) return NO_TAG_FILTER;
  return { hideAll: true, focused: [] };
}

export function pressTag(filter: TagFilter, key: string): TagFilter {
  const focused = filter.focused.includes(key)
    ? filter.focused.filter((each) => each !== key)
    : [...filter.focused, key];
  return { hideAll: false, focused };
}

export function plural(count: number, one: string, many: string): string {
  return `${count}${count === 1 ? one : many}`;
}

/** "N slides · M media", or null when no song has a slide. */
export function setlistSummary(items: readonly ProgramItem[]): string | null {
  let slides = 0;
  let media = 0;
  for (const item of items) {
    if (item.song !== null) slides += item.cue.slideCount;
    else media += 1;
  }
  if (slides === 0) return null;
  return media > 0 ? `${slides} slides · ${media} media` : `${slides} slides`;
}

export function countLine(items: readonly ProgramItem[]): string {
  const count = plural(items.length, ' entry', ' entries');
  const summary = setlistSummary(items);
  return summary === null ? count : `${count} · ${summary}`;
}

/** The theme most song entries use; none on a tie or without songs. */
export function defaultSetlistTheme(items: readonly ProgramItem[]): string | null {
  const counts = new Map<string, number>();
  for (const item of items) {
    const themeId = item.song?.themeId ?? null;
    if (themeId !== null) counts.set(themeId, (counts.get(themeId) ?? 0) + 1);
  }
  let best: string | null = null;
  let bestCount = 0;
  let tie = false;
  for (const [themeId, count] of counts) {
    if (count > bestCount) {
      best = themeId;
      bestCount = count;
      tie = false;
    } else if (count === bestCount) tie = true;
  }
  return tie ? null : best;
}

export type MoveDirection = 'up' | 'down';

export interface MovePlan {
  /** What `reorderProgramSongFn` is given. */
  index: number;
  /** The place (from 0) the entry takes, for the announcement. */
  targetPlace: number;
}

/** Moves past hidden rows to the nearest shown neighbour; null when there is none. */
export function planMove(
  items: readonly ProgramItem[],
  entryId: string,
  direction: MoveDirection,
  filter: TagFilter,
): MovePlan | null {
  const place = items.findIndex((item) => item.entryId === entryId);
  if (place < 0) return null;
  const step = direction === 'up' ? -1 : 1;
  for (let target = place + step; target >= 0 && target < items.length; target += step) {
    if (isHidden(items[target]!, filter)) continue;
    return direction === 'up'
      ? { index: target, targetPlace: target }
      : { index: target + 1, targetPlace: target };
  }
  return null;
}

/** The first row whose vertical middle lies below the pointer, else the row count. */
export function setlistDropIndex(
  rows: readonly { top: number; height: number }[],
  pointerY: number,
): number {
  const index = rows.findIndex((row) => row.top + row.height / 2 > pointerY);
  return index < 0 ? rows.length : index;
}

export type DragPayload =
  { kind: 'library'; songId: string } | { kind: 'setlist'; entryId: string };

export function dragPayloadText(payload: DragPayload): string {
  return JSON.stringify(payload);
}

/** A well-formed kind with a UUID id, else null. */
export function parseDragPayload(text: string): DragPayload | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  if (record.kind === 'library' && isUuid(record.songId))
    return { kind: 'library', songId: record.songId };
  if (record.kind === 'setlist' && isUuid(record.entryId))
    return { kind: 'setlist', entryId: record.entryId };
  return null;
}

/** What an undo of removing these entries puts back, each at its place in the full list. */
export function restorableEntries(
  program: OwnedProgram,
  entryIds: readonly string[],
): RestorableEntry[] {
  const chosen = new Set(entryIds);
  const entries: RestorableEntry[] = [];
  program.items.forEach((item, index) => {
    if (!chosen.has(item.entryId)) return;
    const kind = item.song !== null ? 'song' : item.slideDeckId !== null ? 'slides' : 'media';
    entries.push({
      kind,
      refId: item.cue.id,
      index,
      tag: item.tag === null ? null : { label: item.tag.label, color: item.tag.color },
    });
  });
  return entries;
}

/** "Removed 2 entries from this setlist." and its kin. */
export function removedNotice(count: number): string {
  return `Removed ${plural(count, ' entry', ' entries')} from this setlist.`;
}

export function removeQuestion(count: number): string {
  return `Remove ${plural(count, ' entry', ' entries')} from this program?`;
}

export function hiddenSelectedNote(count: number): string {
  return `${count} selected ${count === 1 ? 'entry is' : 'entries are'} hidden by the tag filter and will not be removed.`;
}

const OWN_ICON_KINDS = ['video', 'slides', 'deck', 'audio'] as const;

/** The icon kind of an entry. */
export function entryKind(
  item: Pick<ProgramItem, 'song' | 'cue'>,
): 'song' | 'scripture' | 'video' | 'slides' | 'deck' | 'audio' | 'image' {
  if (item.cue.kind === 'scripture') return 'scripture';
  if (item.song !== null) return 'song';
  const kind = OWN_ICON_KINDS.find((each) => each === item.cue.kind);
  return kind ?? 'image';
}

/** "12 slides · 72 BPM", "1 slide · No tempo". */
export function tempoText(song: { tempo: number | null; bpm: number | null }): string {
  const tempo = song.tempo ?? song.bpm;
  return tempo === null ? 'No tempo' : `${tempo} BPM`;
}

export function slideCountText(count: number): string {
  return plural(count, ' slide', ' slides');
}

export function songMetaText(song: {
  artist: string | null;
  slideCount: number;
  tempo: number | null;
  bpm: number | null;
}): string {
  const parts = [slideCountText(song.slideCount), tempoText(song)];
  if (song.artist !== null && song.artist !== '') parts.unshift(song.artist);
  return parts.join(' · ');
}

interface LibrarySongLike {
  title: string;
  artist: string | null;
  row?: number;
}

/**
 * The library songs a search shows, in the list's order: those whose title or artist
 * holds the trimmed query in any case, and those the search index found for it
 * (`lyricHits`, lyrics included; null until it answers). No query shows every song.
 */
export function librarySongMatches<SongLike extends LibrarySongLike>(
  songs: readonly SongLike[],
  query: string,
  lyricHits: SongRowMatches | null,
): SongLike[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [...songs];
  return songs.filter(
    (song) =>
      lyricHits?.hasRow(song.row) === true ||
      song.title.toLowerCase().includes(needle) ||
      (song.artist ?? '').toLowerCase().includes(needle),
  );
}

/**
 * The program a change answered, each item that reads the same as the one on
 * screen kept as that very object (and the whole list when nothing in it changed),
 * so the rows a change did not touch are not drawn again.
 */
export function withUnchangedItems(shown: OwnedProgram, answer: OwnedProgram): OwnedProgram {
  const before = new Map(shown.items.map((item) => [item.entryId, item]));
  let same = answer.items.length === shown.items.length;
  const items = answer.items.map((item, place) => {
    const old = before.get(item.entryId);
    const kept = old !== undefined && dequal(old, item) ? old : item;
    if (kept !== shown.items[place]) same = false;
    return kept;
  });
  return { ...answer, items: same ? shown.items : items };
}
