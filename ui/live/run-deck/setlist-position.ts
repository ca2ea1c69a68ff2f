// Where the show stands after the setlist changed under a run: the entry that
// was live stays live wherever it now stands; when it was removed, the deck
// goes to the first slide of whatever now stands in its place.
import { cueSlides } from '../../library/cues';
import type { RunDeckItem } from './run-deck-item';

export interface SetlistPlace {
  songIndex: number;
  slideIndex: number;
}

function slideCountOf(item: RunDeckItem | undefined): number {
  return item === undefined ? 0 : cueSlides(item.song).length;
}

export function placeAfterSetlistChange(
  before: readonly RunDeckItem[],
  after: readonly RunDeckItem[],
  place: SetlistPlace,
): SetlistPlace {
  if (after.length === 0) return { songIndex: 0, slideIndex: 0 };
  const liveId = before[place.songIndex]?.entryId;
  const kept = liveId === undefined ? -1 : after.findIndex((item) => item.entryId === liveId);
  if (kept >= 0) {
    const last = Math.max(0, slideCountOf(after[kept]) - 1);
    return { songIndex: kept, slideIndex: Math.min(place.slideIndex, last) };
  }
  return { songIndex: Math.min(Math.max(0, place.songIndex), after.length - 1), slideIndex: 0 };
}
