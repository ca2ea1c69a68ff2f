-- Search keys of one or two characters are shorter than the trigram index reads,
-- so they were matched by reading every song's title, artist and lyrics. This table
-- holds, a row per song, which letters and digits (ASCII case folded, as LIKE folds
-- them) those texts hold, `singles` a bit per character, and which pairs stand side
-- by side within one text, `pairs_x` a bit per character that follows x there. The
-- page computes the sets (SQL cannot split a text into its characters cheaply); a
-- row whose sets are NULL is not computed yet and its song is matched by LIKE.
-- The triggers give every song its row and clear the sets whenever the song's
-- texts change, whoever writes them, so a set never stands for other texts.
CREATE TABLE IF NOT EXISTS song_grams (
  song_rowid INTEGER PRIMARY KEY NOT NULL,
  singles INTEGER,
  pairs_a INTEGER,
  pairs_b INTEGER,
  pairs_c INTEGER,
  pairs_d INTEGER,
  pairs_e INTEGER,
  pairs_f INTEGER,
  pairs_g INTEGER,
  pairs_h INTEGER,
  pairs_i INTEGER,
  pairs_j INTEGER,
  pairs_k INTEGER,
  pairs_l INTEGER,
  pairs_m INTEGER,
  pairs_n INTEGER,
  pairs_o INTEGER,
  pairs_p INTEGER,
  pairs_q INTEGER,
  pairs_r INTEGER,
  pairs_s INTEGER,
  pairs_t INTEGER,
  pairs_u INTEGER,
  pairs_v INTEGER,
  pairs_w INTEGER,
  pairs_x INTEGER,
  pairs_y INTEGER,
  pairs_z INTEGER,
  pairs_0 INTEGER,
  pairs_1 INTEGER,
  pairs_2 INTEGER,
  pairs_3 INTEGER,
  pairs_4 INTEGER,
  pairs_5 INTEGER,
  pairs_6 INTEGER,
  pairs_7 INTEGER,
  pairs_8 INTEGER,
  pairs_9 INTEGER
);
CREATE INDEX IF NOT EXISTS song_grams_unfilled ON song_grams (song_rowid) WHERE singles IS NULL;
INSERT OR IGNORE INTO song_grams (song_rowid) SELECT rowid FROM songs;
-- Deleted and inserted rather than replaced: an upsert's own conflict clause
-- overrides a trigger's OR REPLACE. The delete also clears a row left by a song
-- whose row id is used again.
CREATE TRIGGER IF NOT EXISTS song_grams_after_insert AFTER INSERT ON songs BEGIN
  DELETE FROM song_grams WHERE song_rowid = new.rowid;
  INSERT INTO song_grams (song_rowid) VALUES (new.rowid);
END;
CREATE TRIGGER IF NOT EXISTS song_grams_after_texts AFTER UPDATE OF title, artist, lyrics ON songs
  WHEN new.title IS NOT old.title OR new.artist IS NOT old.artist OR new.lyrics IS NOT old.lyrics
BEGIN
  DELETE FROM song_grams WHERE song_rowid = new.rowid;
  INSERT INTO song_grams (song_rowid) VALUES (new.rowid);
END;
CREATE TRIGGER IF NOT EXISTS song_grams_after_delete AFTER DELETE ON songs BEGIN
  DELETE FROM song_grams WHERE song_rowid = old.rowid;
END;
UPDATE meta SET value = '22' WHERE key = 'schema_version';
