ALTER TABLE programs ADD COLUMN library_origin TEXT NOT NULL DEFAULT 'local';
ALTER TABLE programs ADD COLUMN web_id TEXT;
ALTER TABLE program_entries ADD COLUMN library_origin TEXT NOT NULL DEFAULT 'local';
ALTER TABLE program_entries ADD COLUMN web_id TEXT;
UPDATE meta SET value = '13' WHERE key = 'schema_version';
