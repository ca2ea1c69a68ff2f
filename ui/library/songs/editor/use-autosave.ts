// Hands the typed fields to `onAutosave` 800 ms after the last change. A change
// still waiting when the form goes away (dialog closed, window closed, song
// submitted) is handed over at once rather than dropped, so no keystroke is lost.
import { useEffect, useRef } from 'react';
import type { SongDraftFields } from './song-fields';

export const AUTOSAVE_DELAY_MS = 800;

export function useAutosave(
  fields: SongDraftFields,
  onAutosave: ((fields: SongDraftFields) => void) | undefined,
): () => void {
  const pending = useRef<{ timer: ReturnType<typeof setTimeout>; fields: SongDraftFields } | null>(
    null,
  );
  const latestHandler = useRef(onAutosave);
  useEffect(() => {
    latestHandler.current = onAutosave;
  });

  const flush = () => {
    const waiting = pending.current;
    if (waiting === null) return;
    clearTimeout(waiting.timer);
    pending.current = null;
    latestHandler.current?.(waiting.fields);
  };

  const { title, artist, lyrics, themeId, tempo, bpm } = fields;
  const enabled = onAutosave !== undefined;
  useEffect(() => {
    if (!enabled) return;
    const current = { title, artist, lyrics, themeId, tempo, bpm };
    if (pending.current !== null) clearTimeout(pending.current.timer);
    pending.current = {
      fields: current,
      timer: setTimeout(() => {
        pending.current = null;
        latestHandler.current?.(current);
      }, AUTOSAVE_DELAY_MS),
    };
  }, [enabled, title, artist, lyrics, themeId, tempo, bpm]);

  // On unmount, and when the window itself goes away (closed or reloaded),
  // where no unmount runs. `flush` reads refs, so the first one is as good as any.
  useEffect(() => {
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      flush();
    };
  }, []);
  return flush;
}
