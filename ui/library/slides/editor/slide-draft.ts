// The deck editor's local draft: the scenes of unsaved work, kept in the web
// view's storage under "quarn-editor-draft:slides:<deck id>", so a closed
// window or a crash loses nothing.
import { nowIso } from '../../../core/db/now-iso';
import { readSlideDraft, writeSlideDraft } from '../../songs/editor/song-drafts';
import { isPlainObject } from '../../themes/look-reader';
import { scenesForStorage } from '../scene-forms';
import type { SlideScene } from '../scene-types';
import { parseStoredScenes } from '../scene-validation';

export interface SlideDraft {
  scenesJson: string;
  savedAt: string;
}

export { clearSlideDraft, slideDraftKey } from '../../songs/editor/song-drafts';

/** Null for a missing or unreadable draft. */
export function loadSlideDraft(deckId: string): SlideDraft | null {
  const value = readSlideDraft(deckId);
  if (!isPlainObject(value)) return null;
  const { scenesJson, savedAt } = value;
  if (typeof scenesJson !== 'string' || typeof savedAt !== 'string') return null;
  if (Number.isNaN(Date.parse(savedAt))) return null;
  return { scenesJson, savedAt };
}

export function saveSlideDraft(deckId: string, scenes: readonly SlideScene[]): boolean {
  return writeSlideDraft(deckId, {
    scenesJson: JSON.stringify(scenesForStorage(scenes)),
    savedAt: nowIso(),
  } satisfies SlideDraft);
}

/**
 * The draft's scenes when they should replace the stored deck's: only a
 * draft written after the deck's last update, holding a readable non-empty
 * scene list. A draft older than the stored deck never wins.
 */
export function draftScenesToRestore(
  draft: SlideDraft | null,
  deckUpdatedAt: string | null,
): SlideScene[] | null {
  if (draft === null) return null;
  const stored = deckUpdatedAt === null || deckUpdatedAt === '' ? NaN : Date.parse(deckUpdatedAt);
  if (!Number.isNaN(stored) && Date.parse(draft.savedAt) <= stored) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(draft.scenesJson);
  } catch {
    return null;
  }
  const scenes = parseStoredScenes(parsed);
  return Array.isArray(parsed) && parsed.length > 0 && scenes.length === parsed.length
    ? scenes
    : null;
}
