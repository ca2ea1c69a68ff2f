// Every key of the meta table and what it holds. Values are always text.
export interface MetaKeyInfo {
  holds: string;
  // A migration writes a first value; other keys start missing.
  seeded: boolean;
}

export const META_KEYS = {
  schema_version: { holds: 'number of the last applied migration', seeded: true },
  device_id: {
    holds: "this installation's device id (32 lower-case hex digits when seeded)",
    seeded: true,
  },
  sync_last_synced_at: {
    holds: "ISO-8601 UTC time of the last successful sync, '' before the first",
    seeded: true,
  },
  sync_supabase_url: { holds: "'' (seeded, otherwise unused)", seeded: true },
  sync_supabase_anon_key: { holds: "'' (seeded, otherwise unused)", seeded: true },
  sync_workspace_id: { holds: "chosen sync workspace id, '' when none", seeded: false },
  sync_workspace_name: { holds: "chosen sync workspace name, '' when none", seeded: false },
  present_recovery: {
    holds: "JSON {programId, songIndex, slideIndex, blackout, savedAt}, '' when cleared",
    seeded: false,
  },
  desktop_clean_exit: {
    holds: '"1" after the main window unloads, "0" after a live-state save; missing counts as "1"',
    seeded: false,
  },
  bible_fts_bundle: { holds: 'stamp of the built Bible full-text index', seeded: false },
  bible_fts_runs: {
    holds:
      'JSON {stamp, runs: [[translation, first row id, last row id]]}: where the build of that stamp put each translation',
    seeded: false,
  },
  display_name: { holds: 'operator display name', seeded: false },
} as const satisfies Record<string, MetaKeyInfo>;

export type MetaKey = keyof typeof META_KEYS;
