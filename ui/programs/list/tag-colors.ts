// The swatches an entry tag is drawn with, in the order the pickers offer them.
import type { EntryTagColor } from '../repository/program-records';

export interface TagColorSwatch {
  key: EntryTagColor;
  label: string;
  hex: string;
}

export const TAG_COLOR_SWATCHES: readonly TagColorSwatch[] = [
  { key: 'blue', label: 'Blue', hex: '#3b82f6' },
  { key: 'cyan', label: 'Cyan', hex: '#06b6d4' },
  { key: 'teal', label: 'Teal', hex: '#14b8a6' },
  { key: 'green', label: 'Green', hex: '#22c55e' },
  { key: 'amber', label: 'Amber', hex: '#f59e0b' },
  { key: 'orange', label: 'Orange', hex: '#f97316' },
  { key: 'red', label: 'Red', hex: '#ef4444' },
  { key: 'pink', label: 'Pink', hex: '#ec4899' },
];

const DEFAULT_TAG_HEX = '#3b82f6';

/** A colour another writer stored that we do not know is drawn as blue. */
export function tagColorHex(key: string): string {
  return TAG_COLOR_SWATCHES.find((swatch) => swatch.key === key)?.hex ?? DEFAULT_TAG_HEX;
}
