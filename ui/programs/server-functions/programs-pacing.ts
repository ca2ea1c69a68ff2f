// The running-time estimate of every program, from its songs' lyrics and tempos.
import type { DesktopDatabase } from '../../core/db';
import { textOf } from '../../core/db/repository-context';
import {
  programPacing,
  type PacingSong,
  type ProgramPacing,
} from '../../library/look-override/pacing';
import { PROGRAMS_PACING_SQL } from '../repository/list-statements';

export async function listDesktopProgramsPacing(db: DesktopDatabase): Promise<ProgramPacing[]> {
  const programs = await db.select(PROGRAMS_PACING_SQL);
  const answer: ProgramPacing[] = [];
  for (const program of programs) {
    // Only the songs the run deck would show: one deleted from the library, or
    // whose row does not exist at all, is left out by the join.
    const songs = await db.select<PacingSong & Record<string, unknown>>(
      `SELECT s.lyrics AS lyrics, s.tempo AS tempo, s.bpm AS bpm FROM program_entries e
       JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
       WHERE e.program_id = $1 AND e.deleted_at IS NULL AND e.song_id IS NOT NULL
       ORDER BY e.position ASC, e.rowid ASC`,
      [textOf(program.id)],
    );
    answer.push(
      programPacing({
        programId: textOf(program.id),
        tempoOverride: program.tempo_override,
        overrideEnabled: program.override_enabled,
        songs: songs.map((song) => ({
          lyrics: textOf(song.lyrics),
          tempo: song.tempo,
          bpm: song.bpm,
        })),
      }),
    );
  }
  return answer;
}
