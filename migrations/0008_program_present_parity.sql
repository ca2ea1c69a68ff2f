ALTER TABLE programs ADD COLUMN text_case_override TEXT;
ALTER TABLE programs ADD COLUMN font_weight_override TEXT;
ALTER TABLE programs ADD COLUMN font_family_override TEXT;
ALTER TABLE present_live ADD COLUMN overlays_rev INTEGER NOT NULL DEFAULT 0;
ALTER TABLE present_live ADD COLUMN scroll_paused INTEGER NOT NULL DEFAULT 0;
ALTER TABLE present_live ADD COLUMN overlays_program_id TEXT;
UPDATE meta SET value = '8' WHERE key = 'schema_version';
