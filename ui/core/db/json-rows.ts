// The rows of a list that SQLite wrote as one text of JSON arrays
// (`json_group_array(json_array(...))`), for the readers that name each field.

/** The arrays of the text, in its order; damaged text or entries give none, not a failure. */
export function jsonRows(text: unknown): unknown[][] {
  let entries: unknown;
  try {
    entries = JSON.parse(typeof text === 'string' ? text : '');
  } catch {
    return [];
  }
  if (!Array.isArray(entries)) return [];
  return entries.filter((entry): entry is unknown[] => Array.isArray(entry));
}
