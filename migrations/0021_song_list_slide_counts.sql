-- The live songs' list index, widened by the stored slide count: the setlist
-- builder's library panel reads every live song newest first with its count, and
-- the count sits after the lyrics in the song row, so with the narrower index the
-- panel's read stepped into every song's lyrics. The songs page's reads are served
-- as before; one index is kept up on each write, not two.
DROP INDEX IF EXISTS songs_listed;
CREATE INDEX songs_listed ON songs (created_at DESC, id, title, artist, tempo, bpm, lyric_slides)
  WHERE deleted_at IS NULL;
UPDATE meta SET value = '21' WHERE key = 'schema_version';
