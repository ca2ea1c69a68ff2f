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

// A stored tempo as the pacing reads it: a whole number 30 to 300, else none. Numeric
// text never stays text in these INTEGER columns (SQLite stores it as a number), so a
// text value is one SQLite could not read as a number; JavaScript still might (it trims
// Unicode spaces), so such a program is summed in the page instead.
const readTempoSql = (column: string) =>
  `CASE WHEN typeof(${column}) IN ('integer', 'real') AND ${column} BETWEEN 30 AND 300
          AND ${column} = CAST(${column} AS INTEGER) THEN ${column} END`;

// The running-time estimate of every program, summed here so the page takes in one small
// JSON text: one `[id, minutes, slides, timeless, entries]` per program. Each slide takes
// one beat of the program's override (while on), else the song's tempo, else its BPM,
// else 90; minutes round to the nearest whole, at least 1 once there is a slide. Only the
// songs the run deck would show count: an entry removed, or whose song is deleted or
// missing, is left out by the join. `entries` is null unless the page must sum the program
// itself: a song not counted yet (its lyrics come along, counted in the page meanwhile) or
// a tempo stored as text; then it is `[override on, tempo_override, songs]`, the songs
// as `[position, rowid, slides, uncounted lyrics, tempo, bpm]`, unordered (an aggregate's
// input order is not SQLite's promise). A BLOB cannot go into JSON and reads as no tempo.
// The programs lead the join, so each program's entries come through their index and
// the entries' songs through the pacing index.
export const PROGRAMS_PACING_SQL = `WITH program AS (
           SELECT rowid AS program_rowid, id, override_enabled = 1 AS enabled,
                  CASE typeof(tempo_override) WHEN 'blob' THEN NULL ELSE tempo_override END
                    AS tempo_override,
                  CASE WHEN override_enabled = 1 THEN ${readTempoSql('tempo_override')} END
                    AS override,
                  override_enabled = 1 AND typeof(tempo_override) = 'text' AS unsure
             FROM programs WHERE deleted_at IS NULL),
         entry AS (
           SELECT p.program_rowid, p.id, p.enabled, p.tempo_override, p.override,
                  p.unsure AS program_unsure, s.id AS song_id, s.lyric_slides AS slides,
                  ${readTempoSql('s.tempo')} AS tempo, ${readTempoSql('s.bpm')} AS bpm,
                  typeof(s.lyric_slides) <> 'integer' OR typeof(s.tempo) = 'text'
                    OR typeof(s.bpm) = 'text' AS unsure
             FROM program p
             LEFT JOIN program_entries e ON e.program_id = p.id AND e.deleted_at IS NULL
             LEFT JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL),
         summed AS (
           SELECT program_rowid, id, enabled, tempo_override,
                  program_unsure OR coalesce(max(song_id IS NOT NULL AND unsure), 0) AS unsure,
                  coalesce(sum(slides), 0) AS slides,
                  coalesce(sum(song_id IS NOT NULL AND tempo IS NULL AND bpm IS NULL), 0)
                    AS timeless,
                  sum(slides * 60000.0 / coalesce(override, tempo, bpm, 90)) AS ms
             FROM entry GROUP BY program_rowid)
         SELECT json_group_array(json_array(id,
                  CASE WHEN slides = 0 THEN 0
                       ELSE max(1, CAST(ms / 60000.0 + 0.5 AS INTEGER)) END,
                  slides, CASE WHEN slides = 0 THEN 0 ELSE timeless END,
                  CASE WHEN unsure THEN json_array(enabled, tempo_override, json((
                    SELECT json_group_array(json_array(e.position, e.rowid, s.lyric_slides,
                             CASE WHEN s.lyric_slides IS NULL THEN s.lyrics END,
                             CASE typeof(s.tempo) WHEN 'blob' THEN NULL ELSE s.tempo END,
                             CASE typeof(s.bpm) WHEN 'blob' THEN NULL ELSE s.bpm END))
                      FROM program_entries e
                      JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
                      WHERE e.program_id = summed.id AND e.deleted_at IS NULL))) END)) AS pacing
           FROM summed`;
