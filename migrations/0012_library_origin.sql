ALTER TABLE songs ADD COLUMN library_origin TEXT NOT NULL DEFAULT 'local';
ALTER TABLE songs ADD COLUMN web_id TEXT;
ALTER TABLE themes ADD COLUMN library_origin TEXT NOT NULL DEFAULT 'local';
ALTER TABLE themes ADD COLUMN web_id TEXT;
UPDATE meta SET value = '12' WHERE key = 'schema_version';
