// One entry of the setlist as the run deck holds it. It sits below
// run-deck-types.ts so that the setlist and song edits, which that file's
// services name, can speak of entries without importing it back.
import type { EntryTag } from '../../programs/repository/program-records';
import type { DeckSong } from '../deck/deck-types';

export interface RunDeckItem {
  entryId: string;
  /** The entry's cue, carrying its resolved background track (null when none). */
  song: DeckSong;
  tag: EntryTag | null;
}
