// The title-only filter of the builder's media and deck lists.
import { SEARCH_TEXT_MAX_LENGTH } from '../../core/search/song-search';

export { mediaKindLabel } from '../../library/media/media-model';

export function filterByTitle<Item extends { title: string }>(
  items: readonly Item[],
  query: string,
): Item[] {
  if (query.trim() === '') return [...items];
  const needle = query.slice(0, SEARCH_TEXT_MAX_LENGTH).toLowerCase();
  return items.filter((item) => item.title.toLowerCase().includes(needle));
}

/** The programs list's search: the trimmed query against titles only. */
export function filterProgramsByTitle<Program extends { title: string }>(
  programs: readonly Program[],
  query: string,
): Program[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [...programs];
  return programs.filter((program) => program.title.toLowerCase().includes(needle));
}
