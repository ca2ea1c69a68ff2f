// Where a column layout's panel sizes are kept between runs. Storage may be
// switched off or full; then the defaults simply apply.
export type ColumnLayout = Record<string, number>;

export const COLUMN_STORAGE_PREFIX = 'quarn-cols:';

export function columnStorageKey(layoutId: string): string {
  return `${COLUMN_STORAGE_PREFIX}${layoutId}`;
}

export function readColumnLayout(layoutId: string): ColumnLayout | undefined {
  let stored: string | null;
  try {
    stored = window.localStorage.getItem(columnStorageKey(layoutId));
  } catch {
    return undefined;
  }
  if (stored === null) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return undefined;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return undefined;
  const entries = Object.entries(parsed as Record<string, unknown>);
  if (entries.length === 0) return undefined;
  const layout: ColumnLayout = {};
  for (const [panelId, size] of entries) {
    if (typeof size !== 'number' || !Number.isFinite(size)) return undefined;
    layout[panelId] = size;
  }
  return layout;
}

export function writeColumnLayout(layoutId: string, layout: ColumnLayout): void {
  try {
    window.localStorage.setItem(columnStorageKey(layoutId), JSON.stringify(layout));
  } catch {
    // Not kept this time; the next drag tries again.
  }
}
