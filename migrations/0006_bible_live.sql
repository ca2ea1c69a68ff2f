ALTER TABLE present_live ADD COLUMN bible_live TEXT;
UPDATE meta SET value = '6' WHERE key = 'schema_version';
