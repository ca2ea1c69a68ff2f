// The running-time estimate of every program, from its songs' slide counts and
// tempos, in one read whatever the number of programs, summed by SQLite: the page
// takes in one small JSON text. A program whose songs are not all counted yet (or
// whose tempos SQLite cannot read as the page does) comes with its song entries and
// is summed here; an uncounted song brings its lyrics and is counted meanwhile and
// stored.
import type { DesktopDatabase } from '../../core/db';
import { textOf } from '../../core/db/repository-context';
import { fillMissingSlideCounts, slideCountOf } from '../../library/songs/slide-counts';
import {
  programPacing,
  type PacingSong,
  type ProgramPacing,
} from '../../library/look-override/pacing';
import { PROGRAMS_PACING_SQL } from '../repository/list-statements';

type EntryCells = [
  position: number,
  rowid: number,
  slides: unknown,
  lyrics: unknown,
  tempo: unknown,
  bpm: unknown,
];

type ProgramCells = [
  id: string,
  minutes: number,
  slides: number,
  timeless: number,
  /** Only for a program the page sums itself. */
  unsummed: [overrideEnabled: number, tempoOverride: unknown, songs: EntryCells[]] | null,
];

/** A program's song entries in setlist order (position, then the order they were made). */
function songsOf(cells: EntryCells[]): PacingSong[] {
  cells.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return cells.map(([, , slides, lyrics, tempo, bpm]) => ({
    slides: slideCountOf(slides, lyrics),
    tempo,
    bpm,
  }));
}

export async function listDesktopProgramsPacing(db: DesktopDatabase): Promise<ProgramPacing[]> {
  // The read does not wait for the counting: a song it has not stored yet brings its
  // lyrics and is counted here.
  const [rows] = await Promise.all([db.select(PROGRAMS_PACING_SQL), fillMissingSlideCounts(db)]);
  const programs = JSON.parse(textOf(rows[0]?.pacing) || '[]') as ProgramCells[];
  return programs.map(([programId, minutes, slides, timeless, unsummed]) =>
    unsummed === null
      ? { programId, minutes, slides, timeless }
      : programPacing({
          programId,
          overrideEnabled: unsummed[0],
          tempoOverride: unsummed[1],
          songs: songsOf(unsummed[2]),
        }),
  );
}
