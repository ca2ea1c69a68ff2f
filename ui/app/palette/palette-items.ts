// What the command palette lists for a query: the fixed commands, then songs
// from the warm library cache, then Bible verses. Pure, so the ranking rules
// are tested without a screen.
import type { BibleSearchHit } from '../../library/bible/search';
import { OFFLINE_BIBLE_TRANSLATIONS } from '../../library/bible/translations';
import { quickSearchSongs, type CachedSong } from '../../library/library-cache';

export type PaletteTarget = '/app' | '/app/songs' | '/app/media' | '/app/themes' | '/app/settings';

/** What running a row does; the palette component carries it out. */
export type PaletteAction =
  { kind: 'navigate'; to: PaletteTarget } | { kind: 'open-output' } | { kind: 'open-confidence' };

export interface PaletteItem {
  id: string;
  label: string;
  hint?: string;
  action: PaletteAction;
}

export const PALETTE_COMMANDS: readonly PaletteItem[] = Object.freeze([
  { id: 'nav-programs', label: 'Go to Programs', action: { kind: 'navigate', to: '/app' } },
  { id: 'nav-songs', label: 'Go to Songs', action: { kind: 'navigate', to: '/app/songs' } },
  { id: 'nav-media', label: 'Go to Media', action: { kind: 'navigate', to: '/app/media' } },
  { id: 'nav-themes', label: 'Go to Themes', action: { kind: 'navigate', to: '/app/themes' } },
  {
    id: 'nav-settings',
    label: 'Go to Settings',
    action: { kind: 'navigate', to: '/app/settings' },
  },
  { id: 'open-output', label: 'Open audience output', action: { kind: 'open-output' } },
  { id: 'open-confidence', label: 'Open confidence monitor', action: { kind: 'open-confidence' } },
]);

export const PALETTE_SONG_LIMIT = 8;
export const PALETTE_BIBLE_LIMIT = 6;
/** Shorter queries never search the Bible. */
export const PALETTE_BIBLE_MIN_QUERY = 2;
export const PALETTE_BIBLE_DELAY_MS = 180;
const PREFERRED_BIBLE_TRANSLATION = 'asnd';

/**
 * The translation the palette searches: Ang Salita ng Diyos when its text ships,
 * else the first translation that does. Searching a translation without text would
 * leave the palette without Bible rows for good.
 */
export function paletteBibleTranslation(shipped: readonly string[]): string {
  if (shipped.includes(PREFERRED_BIBLE_TRANSLATION)) return PREFERRED_BIBLE_TRANSLATION;
  return shipped[0] ?? PREFERRED_BIBLE_TRANSLATION;
}

export const PALETTE_BIBLE_TRANSLATION = paletteBibleTranslation(OFFLINE_BIBLE_TRANSLATIONS);
const BIBLE_HINT_LENGTH = 80;

export function matchingCommands(query: string): PaletteItem[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [...PALETTE_COMMANDS];
  return PALETTE_COMMANDS.filter((command) => command.label.toLowerCase().includes(needle));
}

export function songItems(songs: readonly CachedSong[]): PaletteItem[] {
  return songs.map((song) => ({
    id: `song-${song.id}`,
    label: song.title,
    // An empty artist is as good as none: the slide count says more.
    hint: song.artist
      ? song.artist
      : song.slideCount === undefined
        ? undefined
        : `${song.slideCount} slides`,
    action: { kind: 'navigate', to: '/app/songs' },
  }));
}

export function bibleItems(hits: readonly BibleSearchHit[]): PaletteItem[] {
  return hits.slice(0, PALETTE_BIBLE_LIMIT).map((hit) => ({
    id: `bible-${hit.book}-${hit.chapter}-${hit.verse}`,
    label: hit.reference,
    hint: hit.text.slice(0, BIBLE_HINT_LENGTH),
    action: { kind: 'navigate', to: '/app' },
  }));
}

/**
 * The songs the cache matches at once, joined by those the search index found
 * (`indexed`, once it answered), whose whole records win; in library order.
 */
function matchedSongs(query: string, indexed: readonly CachedSong[]): CachedSong[] {
  const cached = quickSearchSongs(query, PALETTE_SONG_LIMIT);
  if (indexed.length === 0) return cached;
  const byId = new Map<string, CachedSong>(cached.map((song) => [song.id, song]));
  for (const song of indexed) byId.set(song.id, song);
  const order = (song: CachedSong) => song.createdAt;
  return [...byId.values()]
    .sort((a, b) => (order(a) < order(b) ? 1 : order(a) > order(b) ? -1 : 0))
    .slice(0, PALETTE_SONG_LIMIT);
}

/**
 * Commands first, then songs (of the warm library cache, and of the search
 * index once it answered), then the Bible rows given.
 */
export function paletteList(
  query: string,
  bible: readonly PaletteItem[],
  indexedSongs: readonly CachedSong[] = [],
): PaletteItem[] {
  const songRows = query.trim() === '' ? [] : songItems(matchedSongs(query, indexedSongs));
  return [...matchingCommands(query), ...songRows, ...bible];
}
