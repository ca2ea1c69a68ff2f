-- The songs page's list: the live songs newest first, with what a row shows before
-- it is read whole. Covering and partial, so the page's first screenful, its counts
-- and the whole list are read from this index without stepping over every song's
-- lyrics. id follows created_at so songs written in one millisecond keep one order.
CREATE INDEX IF NOT EXISTS songs_listed ON songs (created_at DESC, id, title, artist, tempo, bpm)
  WHERE deleted_at IS NULL;
UPDATE meta SET value = '19' WHERE key = 'schema_version';
