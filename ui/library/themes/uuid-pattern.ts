/**
 * Library ids: RFC 4122 layout with a version digit 1-8 and a variant digit 8, 9, a or b.
 * Built-in theme ids ("theme-void" …) deliberately do not match; callers that accept them
 * check for them separately.
 */
export const UUID_PATTERN =
  /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export function isUuid(value: unknown): value is string {
  return typeof value === 'string' && UUID_PATTERN.test(value);
}
