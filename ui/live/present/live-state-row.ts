// Between the `present_live` row and `PresentLiveState`. Reading never
// throws: damaged JSON reads as null or the empty list, so a bad value written
// by an older build cannot take the audience screens down.
import type { SqlRow, SqlValue } from '../../core/db';
import { parseBibleLive } from '../../library/bible/bible-live';
import { parseOverlayItems } from '../../present/overlays/overlay-model';
import type { PresentLiveState } from './present-repository';

/** Every column but `id`, in the order the update binds them. */
export const PRESENT_LIVE_COLUMNS = [
  'program_id',
  'song_index',
  'slide_index',
  'blackout',
  'look_override',
  'overlays',
  'overlays_hidden',
  'clicker_token',
  'clicker_locked',
  'run_started_at',
  'run_ended_at',
  'updated_at',
  'bible_live',
  'overlays_rev',
  'scroll_paused',
  'overlays_program_id',
  'present_snapshot',
] as const;

export const SELECT_PRESENT_LIVE = `SELECT ${PRESENT_LIVE_COLUMNS.join(', ')} FROM present_live WHERE id = 1`;

export const UPDATE_PRESENT_LIVE = `UPDATE present_live SET ${PRESENT_LIVE_COLUMNS.map(
  (column, index) => `${column} = $${index + 1}`,
).join(', ')} WHERE id = 1`;

const NOT_JSON = Symbol('not JSON');

/** The parsed JSON of a text column; null for NULL or empty, NOT_JSON when it does not parse. */
function jsonOf(value: unknown): unknown {
  if (typeof value !== 'string' || value === '') return null;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return NOT_JSON;
  }
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function wholeOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function readPresentLiveRow(row: SqlRow): PresentLiveState {
  const lookOverride = jsonOf(row.look_override);
  const overlays = jsonOf(row.overlays === null || row.overlays === '' ? '[]' : row.overlays);
  const bibleLive = jsonOf(row.bible_live);
  const snapshot = row.present_snapshot;
  return {
    programId: textOrNull(row.program_id),
    songIndex: wholeOf(row.song_index),
    slideIndex: wholeOf(row.slide_index),
    blackout: row.blackout === 1,
    lookOverride: lookOverride === NOT_JSON ? null : lookOverride,
    overlays: overlays === NOT_JSON ? [] : (parseOverlayItems(overlays) ?? []),
    overlaysHidden: row.overlays_hidden === 1,
    overlaysRev: wholeOf(row.overlays_rev),
    overlaysProgramId: textOrNull(row.overlays_program_id),
    clickerToken: textOrNull(row.clicker_token) ?? '',
    clickerLocked: row.clicker_locked === 1,
    scrollPaused: row.scroll_paused === 1,
    runStartedAt: textOrNull(row.run_started_at),
    runEndedAt: textOrNull(row.run_ended_at),
    bibleLive: bibleLive === NOT_JSON || bibleLive === null ? null : parseBibleLive(bibleLive),
    presentSnapshot: typeof snapshot === 'string' && snapshot !== '' ? snapshot : '{}',
    updatedAt: textOrNull(row.updated_at) ?? '',
  };
}

/** The JSON text of a stored object, NULL for none. */
function jsonText(value: unknown): string | null {
  if (value === null || value === undefined) return null;
  return JSON.stringify(value) ?? null;
}

const flag = (value: boolean): number => (value ? 1 : 0);

/** The values of UPDATE_PRESENT_LIVE, in column order. */
export function presentLiveValues(state: PresentLiveState): SqlValue[] {
  return [
    state.programId,
    state.songIndex,
    state.slideIndex,
    flag(state.blackout),
    jsonText(state.lookOverride),
    JSON.stringify(state.overlays),
    flag(state.overlaysHidden),
    state.clickerToken,
    flag(state.clickerLocked),
    state.runStartedAt,
    state.runEndedAt,
    state.updatedAt,
    jsonText(state.bibleLive),
    state.overlaysRev,
    flag(state.scrollPaused),
    state.overlaysProgramId,
    state.presentSnapshot,
  ];
}
