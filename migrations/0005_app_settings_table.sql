CREATE TABLE IF NOT EXISTS app_settings (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT NOT NULL
);
UPDATE meta SET value = '5' WHERE key = 'schema_version';
