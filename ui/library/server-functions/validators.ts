// Checks shared by the program server functions; each refuses with the exact
// sentence the operator sees.
import { isUuid } from '../themes/uuid-pattern';

function idOrRefuse(value: unknown, sentence: string): string {
  if (!isUuid(value)) throw new Error(sentence);
  return value;
}

export const parseProgramId = (value: unknown) => idOrRefuse(value, 'Program not found');
export const parseMediaId = (value: unknown) => idOrRefuse(value, 'Media not found');
export const parseSongId = (value: unknown) => idOrRefuse(value, 'Song not found');

export const RUN_DATE_MESSAGE = 'Enter a valid date';
const RUN_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A run date as year-month-day from 2020 to 2100, or null for none. */
export function parseRunDate(value: unknown): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value !== 'string') throw new Error(RUN_DATE_MESSAGE);
  const text = value.trim();
  if (text === '') return null;
  const match = RUN_DATE.exec(text);
  if (match === null) throw new Error(RUN_DATE_MESSAGE);
  const [year, month, day] = [match[1], match[2], match[3]].map(Number) as [number, number, number];
  if (year < 2020 || year > 2100) throw new Error(RUN_DATE_MESSAGE);
  const date = new Date(Date.UTC(year, month - 1, day));
  if (
    date.getUTCFullYear() !== year ||
    date.getUTCMonth() !== month - 1 ||
    date.getUTCDate() !== day
  )
    throw new Error(RUN_DATE_MESSAGE);
  return text;
}

const PROJECTION_MESSAGE = 'Unable to update projection';
const CLIENT_ID = /^[A-Za-z0-9_-]{8,80}$/;

export function parseClientId(value: unknown): string {
  if (typeof value !== 'string' || !CLIENT_ID.test(value)) throw new Error(PROJECTION_MESSAGE);
  return value;
}

export function parseStepDirection(value: unknown): 'next' | 'prev' {
  if (value !== 'next' && value !== 'prev') throw new Error(PROJECTION_MESSAGE);
  return value;
}

export function withoutBlank<T extends { blank?: unknown }>(passage: T): Omit<T, 'blank'> {
  const { blank: _blank, ...rest } = passage;
  void _blank;
  return rest;
}

/** A value sent as an id, read as text. */
export function textForm(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}
