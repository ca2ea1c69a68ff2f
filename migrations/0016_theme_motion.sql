-- The motion a theme editor sets: continuous-scroll speed and the particle
-- layer (JSON of the particle settings; NULL is particles off). Rows written
-- before this read as 48 and off.
ALTER TABLE themes ADD COLUMN scroll_speed INTEGER NOT NULL DEFAULT 48 CHECK (scroll_speed BETWEEN 12 AND 160);
ALTER TABLE themes ADD COLUMN particle TEXT CHECK (particle IS NULL OR json_valid(particle));
UPDATE meta SET value = '16' WHERE key = 'schema_version';
