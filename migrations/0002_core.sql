CREATE TABLE IF NOT EXISTS themes (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  background TEXT NOT NULL,
  transition TEXT NOT NULL DEFAULT 'fade',
  font_size TEXT NOT NULL DEFAULT 'l',
  custom_color TEXT,
  custom_font_px INTEGER,
  effect TEXT NOT NULL DEFAULT 'none',
  text_case TEXT NOT NULL DEFAULT 'normal',
  font_weight TEXT NOT NULL DEFAULT 'medium',
  font_family TEXT NOT NULL DEFAULT 'outfit',
  is_default INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS programs (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  scheduled_on TEXT,
  theme_override_id TEXT,
  font_size_override TEXT,
  custom_font_px INTEGER,
  tempo_override INTEGER,
  override_enabled INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS slide_decks (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  scenes TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE IF NOT EXISTS program_entries (
  id TEXT PRIMARY KEY NOT NULL,
  program_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  song_id TEXT,
  slide_deck_id TEXT,
  tag_label TEXT,
  tag_color TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (program_id) REFERENCES programs (id) ON DELETE CASCADE,
  FOREIGN KEY (song_id) REFERENCES songs (id),
  FOREIGN KEY (slide_deck_id) REFERENCES slide_decks (id)
);
INSERT OR IGNORE INTO themes (id, title, background, transition, font_size, custom_color, custom_font_px, effect, text_case, font_weight, font_family, is_default, created_at, updated_at) VALUES
  ('theme-void', 'Void', 'void', 'fade', 'l', NULL, NULL, 'none', 'normal', 'medium', 'outfit', 1, datetime('now'), datetime('now')),
  ('theme-navy', 'Navy', 'navy', 'fade', 'l', NULL, NULL, 'none', 'normal', 'medium', 'outfit', 1, datetime('now'), datetime('now')),
  ('theme-mist', 'Mist', 'mist', 'fade', 'l', NULL, NULL, 'none', 'normal', 'medium', 'outfit', 1, datetime('now'), datetime('now'));
UPDATE meta SET value = '2' WHERE key = 'schema_version';
