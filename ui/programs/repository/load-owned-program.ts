// Reading one program with its visible items: entries whose song, deck or media
// item is gone are skipped, so they neither show nor count toward the limit.
import { cueFromMedia, cueFromSong } from '../../library/cues/cue';
import { parseStoredScenes } from '../../library/slides/scene-validation';
import { withSlideImageSources } from '../../library/slides/slide-image-store';
import type { SlideScene } from '../../library/slides/scene-types';
import type { DesktopDatabase } from '../../core/db';
import { readStoredBackgroundAudio } from '../../library/audio/background-audio';
import { textOf, textOrNull } from '../../core/db/repository-context';
import type { MediaItem, MediaRepository } from '../../library/media/media-repository';
import type { Song, SongRepository } from '../../library/songs/song-repository';
import { THEME_COLUMNS } from '../../library/themes/theme-repository';
import { buildLookOverride } from '../../library/look-override/override-values';
import type { LookOverride } from '../../library/look-override/look-override';
import { entryTagOf, type OwnedProgram, type ProgramItem } from './program-records';

export interface ProgramSources {
  songs: Pick<SongRepository, 'getMany'>;
  media: Pick<MediaRepository, 'get'>;
  /** The display URL of a stored slide picture; without it pictures show as tiles. */
  slideImageSrc?: (path: string) => Promise<string>;
}

export const PROGRAM_COLUMNS =
  'id, title, scheduled_on, theme_override_id, font_size_override, custom_font_px, text_case_override, font_weight_override, font_family_override, tempo_override, override_enabled, created_at, updated_at';

export async function readLiveProgramRow(
  db: DesktopDatabase,
  programId: string,
): Promise<Record<string, unknown> | null> {
  const rows = await db.select(
    `SELECT ${PROGRAM_COLUMNS} FROM programs WHERE id = $1 AND deleted_at IS NULL LIMIT 1`,
    [programId],
  );
  return rows[0] ?? null;
}

// A damaged deck row shows as a deck without slides instead of failing the
// whole program the operator is about to run.
function deckScenes(column: unknown): SlideScene[] {
  try {
    return parseStoredScenes(JSON.parse(textOf(column)));
  } catch {
    return [];
  }
}

/** What the entries of one program point at, each kind read in one go. */
interface EntryTargets {
  songs: Map<string, Song>;
  decks: Map<string, { title: string; scenes: SlideScene[] }>;
  media: Map<string, MediaItem>;
}

// Ids bound in one statement, well under SQLite's limit on parameters.
const ID_BATCH = 500;

/** "$1, $2, …" for the ids of one batch. */
function idParameters(batch: readonly string[]): string {
  return batch.map((_, i) => `$${i + 1}`).join(', ');
}

async function readDecks(
  db: DesktopDatabase,
  sources: ProgramSources,
  ids: readonly string[],
): Promise<EntryTargets['decks']> {
  const decks: EntryTargets['decks'] = new Map();
  const unique = [...new Set(ids)];
  for (let start = 0; start < unique.length; start += ID_BATCH) {
    const batch = unique.slice(start, start + ID_BATCH);
    const rows = await db.select(
      `SELECT id, title, scenes FROM slide_decks WHERE deleted_at IS NULL AND id IN (${idParameters(batch)})`,
      batch,
    );
    for (const deck of rows) {
      const stored = deckScenes(deck.scenes);
      const slideImageSrc = sources.slideImageSrc;
      const scenes =
        slideImageSrc === undefined ? stored : await withSlideImageSources(stored, slideImageSrc);
      decks.set(textOf(deck.id), { title: textOf(deck.title), scenes });
    }
  }
  return decks;
}

async function readTargets(
  db: DesktopDatabase,
  sources: ProgramSources,
  entries: readonly Record<string, unknown>[],
): Promise<EntryTargets> {
  const songIds: string[] = [];
  const deckIds: string[] = [];
  const mediaIds: string[] = [];
  for (const entry of entries) {
    const songId = textOrNull(entry.song_id);
    const deckId = textOrNull(entry.slide_deck_id);
    const mediaId = textOrNull(entry.media_id);
    if (songId !== null) songIds.push(songId);
    else if (deckId !== null) deckIds.push(deckId);
    else if (mediaId !== null) mediaIds.push(mediaId);
  }
  const songs =
    songIds.length === 0
      ? new Map<string, Song>()
      : new Map((await sources.songs.getMany(songIds)).map((song) => [song.id, song]));
  const decks =
    deckIds.length === 0
      ? new Map<string, { title: string; scenes: SlideScene[] }>()
      : await readDecks(db, sources, deckIds);
  // A media item's address is the host's answer for its file, one call per item; a
  // setlist holds at most a few.
  const media = new Map<string, MediaItem>();
  for (const id of new Set(mediaIds)) {
    const item = await sources.media.get(id);
    if (item !== null) media.set(id, item);
  }
  return { songs, decks, media };
}

function itemOf(entry: Record<string, unknown>, targets: EntryTargets): ProgramItem | null {
  const base = {
    entryId: textOf(entry.id),
    position: typeof entry.position === 'number' ? entry.position : 0,
    tag: entryTagOf(entry),
  };
  const songId = textOrNull(entry.song_id);
  const deckId = textOrNull(entry.slide_deck_id);
  const mediaId = textOrNull(entry.media_id);
  if (songId !== null) {
    const song = targets.songs.get(songId);
    if (song === undefined) return null;
    return {
      ...base,
      song,
      slideDeckId: null,
      slideDeckTitle: null,
      mediaId: null,
      scenes: [],
      cue: cueFromSong(song),
      useSongAudioDefault: entry.audio_override === null || entry.audio_override === undefined,
      audioOverride: readStoredBackgroundAudio(entry.audio_override),
    };
  }
  if (deckId !== null) {
    const deck = targets.decks.get(deckId);
    if (deck === undefined) return null;
    const { title, scenes } = deck;
    return {
      ...base,
      song: null,
      slideDeckId: deckId,
      slideDeckTitle: title,
      mediaId: null,
      scenes,
      cue: cueFromMedia({ id: deckId, title, kind: 'slides', slides: [], scenes }),
    };
  }
  if (mediaId !== null) {
    const item = targets.media.get(mediaId);
    if (item === undefined) return null;
    return {
      ...base,
      song: null,
      slideDeckId: null,
      slideDeckTitle: null,
      mediaId,
      scenes: [],
      cue: cueFromMedia(item),
    };
  }
  return null;
}

const ENTRY_COLUMNS =
  'id, position, song_id, slide_deck_id, media_id, tag_label, tag_color, audio_override';

/** The items of entry rows (read with `ENTRY_COLUMNS`), in their order; lost ones skipped. */
async function itemsOf(
  db: DesktopDatabase,
  sources: ProgramSources,
  entries: readonly Record<string, unknown>[],
): Promise<ProgramItem[]> {
  const targets = await readTargets(db, sources, entries);
  const items: ProgramItem[] = [];
  for (const entry of entries) {
    const item = itemOf(entry, targets);
    if (item !== null) items.push(item);
  }
  return items;
}

/** The entries named, as the setlist shows them, by entry id; gone ones are left out. */
export async function loadProgramItems(
  db: DesktopDatabase,
  sources: ProgramSources,
  entryIds: readonly string[],
): Promise<Map<string, ProgramItem>> {
  const items = new Map<string, ProgramItem>();
  for (let start = 0; start < entryIds.length; start += ID_BATCH) {
    const batch = entryIds.slice(start, start + ID_BATCH);
    const entries = await db.select(
      `SELECT ${ENTRY_COLUMNS} FROM program_entries
       WHERE deleted_at IS NULL AND id IN (${idParameters(batch)})`,
      batch,
    );
    for (const item of await itemsOf(db, sources, entries)) items.set(item.entryId, item);
  }
  return items;
}

/** One entry as the setlist shows it, or null when it or what it shows is gone. */
export async function loadProgramItem(
  db: DesktopDatabase,
  sources: ProgramSources,
  entryId: string,
): Promise<ProgramItem | null> {
  return (await loadProgramItems(db, sources, [entryId])).get(entryId) ?? null;
}

export async function loadOwnedProgram(
  db: DesktopDatabase,
  sources: ProgramSources,
  programId: string,
): Promise<OwnedProgram | null> {
  const program = await readLiveProgramRow(db, programId);
  if (program === null) return null;
  const entries = await db.select(
    `SELECT ${ENTRY_COLUMNS} FROM program_entries
     WHERE program_id = $1 AND deleted_at IS NULL ORDER BY position ASC, rowid ASC`,
    [programId],
  );
  const items = await itemsOf(db, sources, entries);
  const theme = await overrideTheme(db, program);
  return {
    id: textOf(program.id),
    title: textOf(program.title),
    scheduledOn: textOrNull(program.scheduled_on),
    items,
    lookOverride: buildLookOverride(program, theme),
  };
}

/** The theme row a program's look names, or null when it names none. */
async function overrideTheme(db: DesktopDatabase, program: Record<string, unknown>) {
  const themeId = textOrNull(program.theme_override_id);
  if (themeId === null) return null;
  const rows = await db.select(`SELECT ${THEME_COLUMNS} FROM themes WHERE id = $1 LIMIT 1`, [
    themeId,
  ]);
  return rows[0] ?? null;
}

/**
 * A program's own look without its setlist, or null when the program is gone: what a
 * whole read answers as `lookOverride`, for the live reads that need nothing else.
 */
export async function loadProgramLook(
  db: DesktopDatabase,
  programId: string,
): Promise<LookOverride | null> {
  const program = await readLiveProgramRow(db, programId);
  if (program === null) return null;
  return buildLookOverride(program, await overrideTheme(db, program));
}
