// What the run deck's setlist panel shows, as plain data: which rows the tag
// filter leaves, the fold that gathers the played entries in the sheet form,
// each row's sub-line, and how far the list scrolls to keep the live row in
// sight.
import { isHidden, type TagFilter } from '../../programs/builder/builder-model';
import type { RunDeckItem } from './run-deck-types';

export type SetlistRow =
  | {
      kind: 'entry';
      item: RunDeckItem;
      index: number;
      played: boolean;
      current: boolean;
      next: boolean;
    }
  | { kind: 'fold'; count: number; text: string };

export interface SetlistRowsInput {
  entries: readonly RunDeckItem[];
  songIndex: number;
  filter: TagFilter;
  /** The sheet form gathers the played entries into one row until it is unfolded. */
  foldPlayed: boolean;
}

export function playedFoldText(titles: readonly string[]): string {
  return `${titles.length} played · ${titles.join(', ')}`;
}

/** The rows in entry order, without those the tag filter hides. */
export function setlistRows({
  entries,
  songIndex,
  filter,
  foldPlayed,
}: SetlistRowsInput): SetlistRow[] {
  const rows: SetlistRow[] = [];
  const folded: string[] = [];
  entries.forEach((item, index) => {
    if (isHidden(item, filter)) return;
    const played = index < songIndex;
    if (played && foldPlayed && songIndex > 0) {
      folded.push(item.song.title);
      return;
    }
    rows.push({
      kind: 'entry',
      item,
      index,
      played,
      current: index === songIndex,
      next: index === songIndex + 1,
    });
  });
  if (folded.length > 0)
    rows.unshift({ kind: 'fold', count: folded.length, text: playedFoldText(folded) });
  return rows;
}

export function slideCountText(count: number): string {
  return `${count} ${count === 1 ? 'slide' : 'slides'}`;
}

/** The line under a row's title: where the live row stands, else the entry's size. */
export function setlistRowSubline(
  row: { current: boolean; slideCount: number },
  place: { ready: boolean; slideIndex: number },
): string {
  if (!row.current) return slideCountText(row.slideCount);
  const lead = place.ready ? 'Starts here' : 'Now playing';
  return `${lead} · slide ${place.slideIndex + 1} of ${row.slideCount}`;
}

/** Where the live row sits under the list's top edge after a follow scroll. */
export const FOLLOW_OFFSET_PX = 56;

/**
 * The list's new scroll position when the live row lies (partly) outside the
 * visible part of the list, else null. Boxes are as the page measures them.
 */
export function followScrollTop(
  list: { top: number; height: number; scrollTop: number },
  row: { top: number; height: number },
): number | null {
  const offset = row.top - list.top;
  if (offset >= 0 && offset + row.height <= list.height) return null;
  return Math.max(0, list.scrollTop + offset - FOLLOW_OFFSET_PX);
}
