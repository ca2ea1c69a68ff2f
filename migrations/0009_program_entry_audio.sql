ALTER TABLE program_entries ADD COLUMN audio_override TEXT;
UPDATE meta SET value = '9' WHERE key = 'schema_version';
