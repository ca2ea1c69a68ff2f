ALTER TABLE songs ADD COLUMN artist TEXT;
ALTER TABLE songs ADD COLUMN theme_id TEXT;
ALTER TABLE songs ADD COLUMN tempo INTEGER;
ALTER TABLE songs ADD COLUMN bpm INTEGER;
UPDATE meta SET value = '3' WHERE key = 'schema_version';
