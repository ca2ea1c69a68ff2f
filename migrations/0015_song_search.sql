-- Song search by substring over title, artist and lyrics, answered from an index.
-- The trigram tokenizer matches any run of three or more characters, case folded,
-- which is how the songs page searches; the triggers keep it in step with every
-- write, sync and web-library upserts included.
CREATE VIRTUAL TABLE IF NOT EXISTS songs_fts USING fts5(
  title,
  artist,
  lyrics,
  content = 'songs',
  content_rowid = 'rowid',
  tokenize = 'trigram'
);
INSERT INTO songs_fts (songs_fts) VALUES ('rebuild');
CREATE TRIGGER IF NOT EXISTS songs_fts_after_insert AFTER INSERT ON songs BEGIN
  INSERT INTO songs_fts (rowid, title, artist, lyrics)
  VALUES (new.rowid, new.title, new.artist, new.lyrics);
END;
CREATE TRIGGER IF NOT EXISTS songs_fts_after_delete AFTER DELETE ON songs BEGIN
  INSERT INTO songs_fts (songs_fts, rowid, title, artist, lyrics)
  VALUES ('delete', old.rowid, old.title, old.artist, old.lyrics);
END;
CREATE TRIGGER IF NOT EXISTS songs_fts_after_update AFTER UPDATE OF title, artist, lyrics ON songs BEGIN
  INSERT INTO songs_fts (songs_fts, rowid, title, artist, lyrics)
  VALUES ('delete', old.rowid, old.title, old.artist, old.lyrics);
  INSERT INTO songs_fts (rowid, title, artist, lyrics)
  VALUES (new.rowid, new.title, new.artist, new.lyrics);
END;
UPDATE meta SET value = '15' WHERE key = 'schema_version';
