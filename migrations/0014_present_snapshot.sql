ALTER TABLE present_live ADD COLUMN present_snapshot TEXT NOT NULL DEFAULT '{}';
UPDATE meta SET value = '14' WHERE key = 'schema_version';
