// The running-time estimate of every program, from its songs' lyrics and tempos, in
// three statements whatever the number of programs: the programs, their song entries
// in order, and the lyrics of each song used (once, however many programs use it).
import type { DesktopDatabase } from '../../core/db';
import { textOf } from '../../core/db/repository-context';
import { countLyricSlides } from '../../library/lyrics/slide-split';
import {
  programPacing,
  type PacingSong,
  type ProgramPacing,
} from '../../library/look-override/pacing';
import {
  PROGRAM_SONG_ENTRIES_SQL,
  PROGRAM_SONG_LYRICS_SQL,
  PROGRAMS_PACING_SQL,
} from '../repository/list-statements';

export async function listDesktopProgramsPacing(db: DesktopDatabase): Promise<ProgramPacing[]> {
  const [programs, entries, lyrics] = await Promise.all([
    db.select(PROGRAMS_PACING_SQL),
    db.select(PROGRAM_SONG_ENTRIES_SQL),
    db.select(PROGRAM_SONG_LYRICS_SQL),
  ]);
  // Each song's slides counted once, however many programs use it.
  const slidesOf = new Map<string, { lyrics: string; slides: number }>();
  for (const row of lyrics) {
    const text = textOf(row.lyrics);
    slidesOf.set(textOf(row.id), { lyrics: text, slides: countLyricSlides(text) });
  }
  const songsOf = new Map<string, PacingSong[]>();
  for (const entry of entries) {
    // Only the songs the run deck would show: one deleted from the library, or whose row
    // does not exist at all, is left out by the join.
    const song = slidesOf.get(textOf(entry.song_id));
    if (song === undefined) continue;
    const programId = textOf(entry.program_id);
    const list = songsOf.get(programId) ?? [];
    list.push({ ...song, tempo: entry.tempo, bpm: entry.bpm });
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
