// Copying the workspace's web library into the local tables at the start of
// a sync run: songs, themes, programs, then setlist entries, each kind saved
// whole, then every web row the workspace no longer holds removed outright.
// Each statement commits on its own; a failure ends the pull and leaves what
// was already saved or removed.
import { looseText } from '../loose-text';
import { getDesktopDatabase, type DesktopDatabase } from '../../core/db';
import type { SyncDataOperations } from '../sync-engine';
import type { WebLibraryKind } from '../sync-protocol-types';
import { mapWebProgramEntry, type EntrySkipReason } from './web-entry-mapping';
import {
  upsertWebEntry,
  upsertWebProgram,
  upsertWebSong,
  upsertWebTheme,
  type WebTable,
} from './web-row-upserts';

export interface WebLibraryPullResult {
  songs: number;
  themes: number;
  programs: number;
  programEntries: number;
  skippedProgramEntries: number;
  removedSongs: number;
  removedThemes: number;
  removedPrograms: number;
  removedProgramEntries: number;
}

export const SKIPPED_ENTRIES_LOG = '[desktop sync] skipped program entries from web pull';

type Row = Record<string, unknown>;
type Upsert = (database: DesktopDatabase, id: string, row: Row) => Promise<void>;

// The word in the progress texts is also the table's name.
const KINDS: {
  kind: Exclude<WebLibraryKind, 'program_song'>;
  word: 'songs' | 'themes' | 'programs';
  save: Upsert;
}[] = [
  { kind: 'song', word: 'songs', save: upsertWebSong },
  { kind: 'theme', word: 'themes', save: upsertWebTheme },
  { kind: 'program', word: 'programs', save: upsertWebProgram },
];

const rowId = (row: Row): string =>
  row.id === undefined || row.id === null ? '' : looseText(row.id);

export async function pullWebLibrary(
  engine: Pick<SyncDataOperations, 'pullWebLibraryKind'>,
  onProgress?: (text: string) => void,
  database?: DesktopDatabase,
): Promise<WebLibraryPullResult> {
  const db = database ?? (await getDesktopDatabase());
  const report = (text: string) => onProgress?.(text);

  const pullKind = async (kind: WebLibraryKind, word: string): Promise<Row[]> => {
    report(`Pulling ${word} from workspace…`);
    const { rows } = await engine.pullWebLibraryKind(kind, (count) =>
      report(`Pulling ${word} from workspace… (${count} loaded)`),
    );
    return rows;
  };

  const received = new Map<WebTable, Set<string>>();
  const counts = { songs: 0, themes: 0, programs: 0 };
  for (const { kind, word, save } of KINDS) {
    const rows = await pullKind(kind, word);
    counts[word] = rows.length;
    report(`Saving ${word} on this computer…`);
    const ids = new Set<string>();
    for (const row of rows) {
      const id = rowId(row);
      // A row without an id cannot be kept apart from any other; it is left out.
      if (id === '') continue;
      await save(db, id, row);
      ids.add(id);
    }
    received.set(word, ids);
  }

  const entryRows = await pullKind('program_song', 'setlist entries');
  const refs = {
    programIds: received.get('programs')!,
    songIds: await idSet(db, 'SELECT id FROM songs'),
    mediaIds: await idSet(db, 'SELECT id FROM media_items WHERE deleted_at IS NULL'),
    slideDeckIds: await idSet(db, 'SELECT id FROM slide_decks WHERE deleted_at IS NULL'),
  };
  report('Saving setlist entries on this computer…');
  const skipped: Partial<Record<EntrySkipReason, number>> = {};
  const savedEntries = new Set<string>();
  const mapped = entryRows.map((row) => mapWebProgramEntry(row, refs));
  for (const outcome of mapped) {
    if ('skip' in outcome) skipped[outcome.skip] = (skipped[outcome.skip] ?? 0) + 1;
  }
  const skippedCount = Object.values(skipped).reduce((sum, n) => sum + n, 0);
  if (skippedCount > 0) console.warn(SKIPPED_ENTRIES_LOG, skipped);
  for (const outcome of mapped) {
    if ('skip' in outcome) continue;
    await upsertWebEntry(db, outcome.entry);
    savedEntries.add(outcome.entry.id);
  }

  report('Removing setlist entries deleted on the web…');
  const removedProgramEntries = await removeMissing(db, 'program_entries', savedEntries);
  report('Removing songs deleted on the web…');
  const removedSongs = await removeMissing(db, 'songs', received.get('songs')!);
  report('Removing themes deleted on the web…');
  const removedThemes = await removeMissing(db, 'themes', received.get('themes')!);
  report('Removing programs deleted on the web…');
  const removedPrograms = await removeMissing(db, 'programs', received.get('programs')!);

  return {
    ...counts,
    programEntries: savedEntries.size,
    skippedProgramEntries: skippedCount,
    removedSongs,
    removedThemes,
    removedPrograms,
    removedProgramEntries,
  };
}

async function idSet(db: DesktopDatabase, query: string): Promise<Set<string>> {
  const rows = await db.select<{ id: string }>(query);
  return new Set(rows.map((row) => looseText(row.id)));
}

// Removes the web rows of `table` that the pull did not bring, one by one.
// A web song that a setlist entry still names (a local entry, or a web entry
// of a song gone from the web) stays until nothing names it: deleting it would
// break that entry's reference, and the refusal would fail every later run.
async function removeMissing(
  db: DesktopDatabase,
  table: WebTable,
  keep: ReadonlySet<string>,
): Promise<number> {
  const rows = await db.select<{ id: string }>(
    `SELECT id FROM ${table} WHERE library_origin = 'web'`,
  );
  let removed = 0;
  for (const { id } of rows) {
    if (keep.has(id)) continue;
    if (table === 'songs') {
      const named = await db.select(
        'SELECT 1 AS one FROM program_entries WHERE song_id = $1 LIMIT 1',
        [id],
      );
      if (named.length > 0) continue;
    }
    const { rowsAffected } = await db.execute(
      `DELETE FROM ${table} WHERE id = $1 AND library_origin = 'web'`,
      [id],
    );
    removed += rowsAffected;
  }
  return removed;
}
