// The running-time estimate of every program, from its songs' slide counts and
// tempos, in one read whatever the number of programs: each program with its song
// entries. No lyrics come into the page but those of a song not counted yet, which
// is counted meanwhile and stored.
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

/** A program's song entries in setlist order (position, then the order they were made). */
function songsOf(column: unknown): PacingSong[] {
  const cells = JSON.parse(textOf(column) || '[]') as EntryCells[];
  cells.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return cells.map(([, , slides, lyrics, tempo, bpm]) => ({
    slides: slideCountOf(slides, lyrics),
    tempo,
    bpm,
  }));
}

export async function listDesktopProgramsPacing(db: DesktopDatabase): Promise<ProgramPacing[]> {
  // The read does not wait for the counting: a song it has not stored yet brings its
  // lyrics and is counted here. Only the songs the run deck would show are there: one
  // deleted from the library, or whose row does not exist at all, is left out by the join.
  const [programs] = await Promise.all([
    db.select(PROGRAMS_PACING_SQL),
    fillMissingSlideCounts(db),
  ]);
  return programs.map((program) =>
    programPacing({
      programId: textOf(program.id),
      tempoOverride: program.tempo_override,
      overrideEnabled: program.override_enabled,
      songs: songsOf(program.songs),
    }),
  );
}
