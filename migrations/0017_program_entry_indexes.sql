CREATE INDEX IF NOT EXISTS program_entries_program_position ON program_entries (program_id, position);
CREATE INDEX IF NOT EXISTS program_entries_song ON program_entries (song_id);
UPDATE meta SET value = '17' WHERE key = 'schema_version';
