// Filter texts of the backend's data API built from our values. A quoted
// value is read by the backend as one literal: inside the quotes a backslash
// takes the next character as it is, so a quote or a backslash in a value is
// written with a backslash before it. Commas, dots and brackets in an id thus
// stay part of the id and can never add a condition. (Doubling the quote
// would not do: the service reads a doubled quote as the end of one value
// and the start of the next, and a value ending in a backslash would swallow
// the closing quote and run on into the rest of the filter.)
import type { SyncEntityKey, SyncPullCursor } from '../sync-protocol-types';

export function quoteFilterValue(value: string): string {
  return `"${value.replace(/["\\]/g, (char) => `\\${char}`)}"`;
}

// Rows after the cursor in (server_updated_at, entity_id) order.
export function afterCursorFilter(cursor: SyncPullCursor): string {
  const since = quoteFilterValue(cursor.serverUpdatedAt);
  const id = quoteFilterValue(cursor.entityId);
  return `server_updated_at.gt.${since},and(server_updated_at.eq.${since},entity_id.gt.${id})`;
}

// Any of the given entities. The type is one of our fixed entity types and
// goes in as it is; the id came from outside and is quoted.
export function entityKeysFilter(keys: readonly SyncEntityKey[]): string {
  return keys
    .map(
      (key) =>
        `and(entity_type.eq.${key.entityType},entity_id.eq.${quoteFilterValue(key.entityId)})`,
    )
    .join(',');
}

// The form the data API takes an "or" filter in.
export function orParam(terms: string): readonly [string, string] {
  return ['or', `(${terms})`];
}
