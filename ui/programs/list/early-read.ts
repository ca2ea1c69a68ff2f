// The programs list's statements, sent as soon as the page's first small script
// runs: the bridge connection, the database's opening and these reads then go on
// while the rest of the program is fetched and compiled, and the list's first
// load takes their answers instead of asking again (core/db/desktop-database.ts).
import { readEarly } from '../../core/db/desktop-database';
import { isDesktopShell } from '../../core/shell/globals';
import { FIRST_ROW, UNCOUNTED_SONGS_SQL } from '../../library/songs/slide-count-columns';
import { PROGRAM_SUMMARIES_SQL, PROGRAMS_PACING_SQL } from '../repository/list-statements';

export function readProgramsListEarly(): void {
  // Outside the desktop shell there is no database; the page says so itself.
  if (!isDesktopShell()) return;
  readEarly(PROGRAM_SUMMARIES_SQL);
  readEarly(PROGRAMS_PACING_SQL);
  // The pacing's check for songs without a slide count (nearly always none).
  readEarly(UNCOUNTED_SONGS_SQL, [FIRST_ROW]);
}
