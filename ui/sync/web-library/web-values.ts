// Turning the web library's loosely typed fields into column values.
import { looseText } from '../loose-text';
import type { SqlValue } from '../../core/db';
import { nowIso } from '../../core/db';

const absent = (value: unknown) => value === undefined || value === null;

export function textOrNull(value: unknown): string | null {
  return absent(value) ? null : looseText(value);
}

// A value that is no number at all is stored as no value rather than NaN.
export function numberOrNull(value: unknown): number | null {
  if (absent(value)) return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

export function jsonTextOrNull(value: unknown): string | null {
  if (absent(value)) return null;
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value) ?? null;
  } catch {
    return null;
  }
}

// A NOT NULL text column: the fallback when the field is missing.
export function textOr(value: unknown, fallback: string): string {
  return absent(value) ? fallback : looseText(value);
}

// Row times are NOT NULL; a web row without one is taken as made now.
export function timeText(value: unknown): string {
  return textOr(value, nowIso());
}

export function flag(value: unknown, when: 'true' | 'false'): boolean {
  return value === (when === 'true') || value === when;
}

export type ColumnValues = Record<string, SqlValue>;
