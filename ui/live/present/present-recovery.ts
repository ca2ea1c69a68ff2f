// The two meta values that let a run survive a crash: the last saved
// position (`present_recovery`) and whether the main window ended cleanly
// since (`desktop_clean_exit`). Each operation is one meta read or write.
import { getMeta, setMeta, type DesktopDatabase } from '../../core/db';
import { isPlainObject } from '../../library/themes/look-reader';

export interface PresentRecovery {
  /** As stored: the writer puts a program id or null here, but nothing checks it. */
  programId: unknown;
  songIndex: number;
  slideIndex: number;
  /** As stored. */
  blackout: unknown;
  savedAt: string;
}

/** The record written by every live-state save, keys in this order. */
export function presentRecoveryText(record: {
  programId: string | null;
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  savedAt: string;
}): string {
  const { programId, songIndex, slideIndex, blackout, savedAt } = record;
  return JSON.stringify({ programId, songIndex, slideIndex, blackout, savedAt });
}

/** Null when there is no usable record: missing, empty, not JSON, or a position or time of the wrong type. */
export function parsePresentRecovery(text: string | null): PresentRecovery | null {
  if (text === null || text === '') return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(value)) return null;
  const { programId, songIndex, slideIndex, blackout, savedAt } = value;
  if (typeof songIndex !== 'number' || typeof slideIndex !== 'number') return null;
  if (typeof savedAt !== 'string') return null;
  return { programId, songIndex, slideIndex, blackout, savedAt };
}

export async function readPresentRecovery(
  database?: DesktopDatabase,
): Promise<PresentRecovery | null> {
  return parsePresentRecovery(await getMeta('present_recovery', database));
}

export async function clearPresentRecovery(database?: DesktopDatabase): Promise<void> {
  await setMeta('present_recovery', '', database);
}

/** A missing flag counts as clean: a first run has nothing to recover. */
export async function isDesktopCleanExit(database?: DesktopDatabase): Promise<boolean> {
  const value = await getMeta('desktop_clean_exit', database);
  return value === null || value === '1';
}

export async function setDesktopCleanExit(
  clean: boolean,
  database?: DesktopDatabase,
): Promise<void> {
  await setMeta('desktop_clean_exit', clean ? '1' : '0', database);
}
