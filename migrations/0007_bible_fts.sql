CREATE VIRTUAL TABLE IF NOT EXISTS bible_fts USING fts5(
  text,
  translation UNINDEXED,
  book UNINDEXED,
  chapter UNINDEXED,
  verse UNINDEXED,
  reference UNINDEXED
);
UPDATE meta SET value = '7' WHERE key = 'schema_version';
