// The running-time estimate of every program, from its songs' slide counts and
// tempos, in two reads whatever the number of programs: the programs, and their song
// entries in order with each song's stored slide count. No lyrics come into the page
// but those of a song not counted yet, which is counted meanwhile and stored.
import type { DesktopDatabase } from '../../core/db';
import { textOf } from '../../core/db/repository-context';
import { fillMissingSlideCounts, storedSlideCount } from '../../library/songs/slide-counts';
import {
  programPacing,
  type PacingSong,
  type ProgramPacing,
} from '../../library/look-override/pacing';
import { PROGRAM_SONG_ENTRIES_SQL, PROGRAMS_PACING_SQL } from '../repository/list-statements';

export async function listDesktopProgramsPacing(db: DesktopDatabase): Promise<ProgramPacing[]> {
  // The reads do not wait for the counting: a song it has not stored yet brings
  // its lyrics and is counted here.
  const [programs, entries] = await Promise.all([
    db.select(PROGRAMS_PACING_SQL),
    db.select(PROGRAM_SONG_ENTRIES_SQL),
    fillMissingSlideCounts(db),
  ]);
  // Only the songs the run deck would show: one deleted from the library, or whose
  // row does not exist at all, is left out by the join.
  const songsOf = new Map<string, PacingSong[]>();
  for (const entry of entries) {
    const programId = textOf(entry.program_id);
    const list = songsOf.get(programId) ?? [];
    list.push({ slides: storedSlideCount(entry), tempo: entry.tempo, bpm: entry.bpm });
    songsOf.set(programId, list);
  }
  return programs.map((program) =>
    programPacing({
      programId: textOf(program.id),
      tempoOverride: program.tempo_override,
      overrideEnabled: program.override_enabled,
      songs: songsOf.get(textOf(program.id)) ?? [],
    }),
  );
}
