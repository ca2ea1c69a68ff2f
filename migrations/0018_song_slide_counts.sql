-- Each song's lyric slide count, so the programs list's running times and the
-- builder's library rows need no lyrics in the page. NULL means not counted:
-- songs written before this column, or by a writer that sets lyrics without a
-- count (sync pulls). The page counts those with its own slide splitting and
-- stores the answers; the partial index finds them without reading the songs.
ALTER TABLE songs ADD COLUMN lyric_slides INTEGER;
CREATE INDEX IF NOT EXISTS songs_lyric_slides_uncounted ON songs (lyric_slides) WHERE lyric_slides IS NULL;
-- New lyrics with the old count left in place: the count no longer holds.
CREATE TRIGGER IF NOT EXISTS songs_lyric_slides_after_lyrics AFTER UPDATE OF lyrics ON songs
  WHEN new.lyrics IS NOT old.lyrics AND new.lyric_slides IS old.lyric_slides
BEGIN
  UPDATE songs SET lyric_slides = NULL WHERE rowid = new.rowid;
END;
UPDATE meta SET value = '18' WHERE key = 'schema_version';
