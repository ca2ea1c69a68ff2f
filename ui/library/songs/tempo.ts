// Tempo values that time karaoke and the pacing estimate. A tempo outside 30-300 can only
// come from a damaged row or a foreign sync peer; it reads as absent so nothing ever
// divides by zero or runs backwards.

import { readWholeNumberInRange } from '../themes/numeric-text';

export const TEMPO_MIN = 30;
export const TEMPO_MAX = 300;
export const DEFAULT_TEMPO = 90;
export const TEMPO_MESSAGE = 'Tempo must be 30 to 300 BPM';

/** A whole number 30 to 300 (number or numeric text), else null. */
export function readTempo(value: unknown): number | null {
  return readWholeNumberInRange(value, TEMPO_MIN, TEMPO_MAX);
}

/** The override, else the song's tempo, else its BPM, else 90; unreadable values are skipped. */
export function effectiveTempo(override: unknown, tempo: unknown, bpm: unknown): number {
  return readTempo(override) ?? readTempo(tempo) ?? readTempo(bpm) ?? DEFAULT_TEMPO;
}

/**
 * A song's tempo field as typed or stored: null, absent and blank mean none; anything
 * else must be a whole number 30 to 300, or the field is refused.
 */
export function parseTempo(value: unknown): number | null {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string' && value.trim() === '') return null;
  const tempo = readTempo(value);
  if (tempo === null) throw new Error(TEMPO_MESSAGE);
  return tempo;
}

/** The BPM field follows the tempo field's rule and message. */
export const parseBpm = parseTempo;
