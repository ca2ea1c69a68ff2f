-- The programs list's counts and running times look up every entry's song by id for
-- whether it is deleted, its stored slide count and its tempo. Through the primary
-- key each lookup steps into the song's row, lyrics and all, which at a large
-- library means reading most of the songs table at every start; this index holds
-- what those reads take (lyrics are read only for a song still without a count).
CREATE INDEX IF NOT EXISTS songs_entry_pacing ON songs (id, deleted_at, lyric_slides, tempo, bpm);
UPDATE meta SET value = '20' WHERE key = 'schema_version';
