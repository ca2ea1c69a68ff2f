// The statements behind the programs list, apart from the repository so the
// page's first script can send them before the rest of the program has loaded
// (programs/list/early-read.ts).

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

// Every program with its tempo override and, as one JSON array, its song entries: each
// `[position, rowid, slides, uncounted lyrics, tempo, bpm]`, unordered (an aggregate's
// input order is not SQLite's promise), with the song's stored slide count and its
// lyrics only while it has none. One row per program keeps the answer small: the
// entries' own rows repeated each program's id. A BLOB cannot go into JSON and reads
// as no tempo anyway.
export const PROGRAMS_PACING_SQL = `SELECT p.id, p.tempo_override, p.override_enabled,
           (SELECT json_group_array(json_array(e.position, e.rowid, s.lyric_slides,
                     CASE WHEN s.lyric_slides IS NULL THEN s.lyrics END,
                     CASE typeof(s.tempo) WHEN 'blob' THEN NULL ELSE s.tempo END,
                     CASE typeof(s.bpm) WHEN 'blob' THEN NULL ELSE s.bpm END))
              FROM program_entries e JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
              WHERE e.program_id = p.id AND e.deleted_at IS NULL) AS songs
         FROM programs p WHERE p.deleted_at IS NULL`;
