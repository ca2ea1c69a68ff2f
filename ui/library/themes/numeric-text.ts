// Stored rows, form fields and messages from other windows carry numbers either as
// numbers or as the text a user typed; every reader of the library accepts both.

const NUMERIC_TEXT = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:e[+-]?\d+)?$/i;

/** A finite number, or a text that reads as one after trimming; else null. */
export function readFiniteNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (!NUMERIC_TEXT.test(text)) return null;
  const parsed = Number(text);
  return Number.isFinite(parsed) ? parsed : null;
}

/** A whole number from min to max (number or numeric text); else null. */
export function readWholeNumberInRange(value: unknown, min: number, max: number): number | null {
  const parsed = readFiniteNumber(value);
  if (parsed === null || !Number.isInteger(parsed)) return null;
  return parsed >= min && parsed <= max ? parsed : null;
}
