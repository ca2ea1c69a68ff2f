// Bible mode's keys on the window, under the one key rule (mode-keys.ts): what each key
// does once nothing else holds it. The recent-translation switch is armed by "b" for a
// short window, in which 1, 2 or 3 picks that recent translation.

import { useEffect, useEffectEvent, useRef } from 'react';
import { isEditableTarget, listenScreenKeys } from '../../../core/hotkeys/key-holder';
import { bibleModeHasKey, isFindKey } from './mode-keys';

export const TRANSLATION_KEY_WINDOW_MS = 900;

export interface ModeKeyActions {
  toggleSearch(): void;
  clearAll(): void;
  /** The recent translation at this place (0 to 2), when there is one. */
  pickRecentTranslation(at: number): void;
  exit(): void;
  send(): void;
  toggleBlank(): void;
  toggleReferenceOnly(): void;
  toggleFavourite(): void;
  shortcuts(): void;
  /** Back to books, when the reference is empty and no phrase search is open. */
  backToBooks: (() => void) | null;
}

export function useModeWindowKeys(active: boolean, actions: ModeKeyActions): void {
  const armedUntil = useRef(0);
  const onWindowKey = useEffectEvent((event: KeyboardEvent) => {
    if (!bibleModeHasKey(event)) return;
    const key = event.key;
    if (isFindKey(event)) {
      event.preventDefault();
      actions.toggleSearch();
      return;
    }
    if (isEditableTarget(event.target)) {
      if (key === 'Escape') actions.clearAll();
      return;
    }
    const armed = Date.now() <= armedUntil.current;
    armedUntil.current = 0;
    if (armed && (key === '1' || key === '2' || key === '3')) {
      actions.pickRecentTranslation(Number(key) - 1);
      return;
    }
    if (key === 'F7') actions.exit();
    else if (key === 'F5' || key === 'Enter') actions.send();
    else if (key === '.') actions.toggleBlank();
    else if (key === 'r' || key === 'R') actions.toggleReferenceOnly();
    else if (key === '*') actions.toggleFavourite();
    else if (key === '?') actions.shortcuts();
    else if (key === 'b' || key === 'B')
      armedUntil.current = Date.now() + TRANSLATION_KEY_WINDOW_MS;
    else if (
      (key === 'Backspace' || (key === 'ArrowLeft' && event.altKey)) &&
      actions.backToBooks !== null
    )
      actions.backToBooks();
    else if (key === 'Escape') actions.clearAll();
    else return;
    event.preventDefault();
  });
  useEffect(() => {
    if (!active) return;
    return listenScreenKeys((event) => onWindowKey(event));
  }, [active]);
}
