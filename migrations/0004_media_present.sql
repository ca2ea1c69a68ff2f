CREATE TABLE IF NOT EXISTS media_items (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  kind TEXT NOT NULL,
  relative_path TEXT NOT NULL,
  mime_type TEXT,
  slide_count INTEGER,
  scenes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
ALTER TABLE program_entries ADD COLUMN media_id TEXT;
ALTER TABLE songs ADD COLUMN audio TEXT;
CREATE TABLE IF NOT EXISTS present_live (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  program_id TEXT,
  song_index INTEGER NOT NULL DEFAULT 0,
  slide_index INTEGER NOT NULL DEFAULT 0,
  blackout INTEGER NOT NULL DEFAULT 0,
  look_override TEXT,
  overlays TEXT,
  overlays_hidden INTEGER NOT NULL DEFAULT 0,
  clicker_token TEXT NOT NULL,
  clicker_locked INTEGER NOT NULL DEFAULT 0,
  run_started_at TEXT,
  run_ended_at TEXT,
  updated_at TEXT NOT NULL
);
INSERT OR IGNORE INTO present_live (id, program_id, song_index, slide_index, blackout, look_override, overlays, overlays_hidden, clicker_token, clicker_locked, run_started_at, run_ended_at, updated_at) VALUES
  (1, NULL, 0, 0, 0, NULL, '[]', 0, lower(hex(randomblob(11))), 0, NULL, NULL, datetime('now'));
UPDATE meta SET value = '4' WHERE key = 'schema_version';
