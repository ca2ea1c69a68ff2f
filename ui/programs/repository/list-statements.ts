// The statements behind the programs list, apart from the repository so the
// page's first script can send them before the rest of the program has loaded
// (programs/list/early-read.ts).
import { slideCountColumns } from '../../library/songs/slide-count-columns';

// Counted as the run deck shows them: an entry whose song, deck or media item
// was deleted from the library is left out there, so it is left out here.
export const PROGRAM_SUMMARIES_SQL = `SELECT p.id, p.title, p.scheduled_on,
           (SELECT COUNT(*) FROM program_entries e
              JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
              WHERE e.program_id = p.id AND e.deleted_at IS NULL) AS song_count,
           (SELECT COUNT(*) FROM program_entries e
              WHERE e.program_id = p.id AND e.deleted_at IS NULL AND e.song_id IS NULL
                AND (EXISTS (SELECT 1 FROM slide_decks d
                       WHERE d.id = e.slide_deck_id AND d.deleted_at IS NULL)
                  OR (e.slide_deck_id IS NULL AND EXISTS (SELECT 1 FROM media_items m
                       WHERE m.id = e.media_id AND m.deleted_at IS NULL)))) AS media_count
         FROM programs p WHERE p.deleted_at IS NULL
         ORDER BY p.scheduled_on IS NULL, p.scheduled_on ASC, p.created_at DESC`;

export const PROGRAMS_PACING_SQL =
  'SELECT id, tempo_override, override_enabled FROM programs WHERE deleted_at IS NULL';

// The song entries of every program, in setlist order, each with its song's slide
// count and tempos (and its lyrics only while the song has no stored count).
export const PROGRAM_SONG_ENTRIES_SQL = `SELECT e.program_id, ${slideCountColumns('s')}, s.tempo, s.bpm
         FROM program_entries e
         JOIN programs p ON p.id = e.program_id AND p.deleted_at IS NULL
         JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
         WHERE e.deleted_at IS NULL AND e.song_id IS NOT NULL
         ORDER BY e.program_id, e.position ASC, e.rowid ASC`;
