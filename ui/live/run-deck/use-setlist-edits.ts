// Setlist changes made during a run: add from the library, remove, reorder
// and add scripture. Each
// is stored at once through the program operations; the answer becomes the
// deck's setlist and the live entry stays live (setlist-position.ts). A
// failure is shown as the setlist's edit error and the show goes on as it was.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ScripturePassage } from '../../library/bible/scripture-lyrics';
import type { OwnedProgram } from '../../programs/repository/program-records';
import { placeAfterSetlistChange, type SetlistPlace } from './setlist-position';
import type { RunDeckItem } from './run-deck-types';

export interface SetlistEditCalls {
  addProgramSongFn(input: {
    data: { programId: string; songId: string };
  }): Promise<{ program: OwnedProgram }>;
  addProgramMediaFn(input: {
    data: { programId: string; mediaId: string };
  }): Promise<{ program: OwnedProgram }>;
  removeProgramSongFn(input: {
    data: { programId: string; entryId: string };
  }): Promise<{ program: OwnedProgram }>;
  reorderProgramSongFn(input: {
    data: { programId: string; entryId: string; index: number };
  }): Promise<{ program: OwnedProgram }>;
  addProgramScriptureFn(input: {
    data: { programId: string; scripture: ScripturePassage };
  }): Promise<{ program: OwnedProgram }>;
}

export interface SetlistEditDeps {
  programId: string;
  calls: SetlistEditCalls;
  entries: () => readonly RunDeckItem[];
  place: () => SetlistPlace;
  /** Takes the new setlist and the place in it in one turn. */
  applySetlist(items: readonly RunDeckItem[], place: SetlistPlace): void;
  showEditError(text: string): void;
  isMounted(): boolean;
}

export interface SetlistEdits {
  /** "add:" + song id, "add-media:" + media id, "rm:" / "mv:" + entry id, or "add-scripture". */
  pendingKey: string | null;
  addSong(songId: string): Promise<boolean>;
  addMedia(mediaId: string): Promise<boolean>;
  remove(entryId: string): Promise<void>;
  reorder(entryId: string, index: number): Promise<void>;
  /** Answers whether the passage was added (the picker closes then). */
  addScripture(passage: ScripturePassage): Promise<boolean>;
}

function failureText(error: unknown, fallback: string): string {
  if (typeof error === 'string' && error !== '') return error;
  if (error instanceof Error && error.message !== '') return error.message;
  return fallback;
}

/** The program's entries as deck items; an entry keeps the track the deck resolved for it. */
export function deckItemsFromProgram(
  program: OwnedProgram,
  previous: readonly RunDeckItem[],
): RunDeckItem[] {
  const tracks = new Map(previous.map((item) => [item.entryId, item.song.backgroundAudio]));
  return program.items.map((item) => ({
    entryId: item.entryId,
    song: { ...item.cue, backgroundAudio: tracks.get(item.entryId) ?? null },
    tag: item.tag,
  }));
}

export function useSetlistEdits(deps: SetlistEditDeps): SetlistEdits {
  const depsRef = useRef(deps);
  useEffect(() => {
    depsRef.current = deps;
  });
  const [pendingKey, setPendingKey] = useState<string | null>(null);
  const running = useRef(false);

  const operate = useCallback(
    async (
      key: string,
      fallback: string,
      call: () => Promise<{ program: OwnedProgram }>,
    ): Promise<boolean> => {
      if (running.current) return false;
      running.current = true;
      const d = depsRef.current;
      setPendingKey(key);
      d.showEditError('');
      try {
        const answer = await call();
        if (!d.isMounted()) return false;
        const before = d.entries();
        const after = deckItemsFromProgram(answer.program, before);
        d.applySetlist(after, placeAfterSetlistChange(before, after, d.place()));
        return true;
      } catch (error) {
        if (d.isMounted()) d.showEditError(failureText(error, fallback));
        return false;
      } finally {
        running.current = false;
        if (d.isMounted()) setPendingKey(null);
      }
    },
    [],
  );

  const addSong = useCallback(
    (songId: string) => {
      const { programId, calls } = depsRef.current;
      return operate(`add:${songId}`, 'Unable to add song', () =>
        calls.addProgramSongFn({ data: { programId, songId } }),
      );
    },
    [operate],
  );

  const addMedia = useCallback(
    (mediaId: string) => {
      const { programId, calls } = depsRef.current;
      return operate(`add-media:${mediaId}`, 'Unable to add media', () =>
        calls.addProgramMediaFn({ data: { programId, mediaId } }),
      );
    },
    [operate],
  );

  const remove = useCallback(
    async (entryId: string) => {
      const { programId, calls } = depsRef.current;
      await operate(`rm:${entryId}`, 'Unable to remove entry', () =>
        calls.removeProgramSongFn({ data: { programId, entryId } }),
      );
    },
    [operate],
  );

  const reorder = useCallback(
    async (entryId: string, index: number) => {
      const { programId, calls } = depsRef.current;
      await operate(`mv:${entryId}`, 'Unable to reorder', () =>
        calls.reorderProgramSongFn({ data: { programId, entryId, index } }),
      );
    },
    [operate],
  );

  const addScripture = useCallback(
    (scripture: ScripturePassage) => {
      const { programId, calls } = depsRef.current;
      return operate('add-scripture', 'Unable to add scripture', () =>
        calls.addProgramScriptureFn({ data: { programId, scripture } }),
      );
    },
    [operate],
  );

  return { pendingKey, addSong, addMedia, remove, reorder, addScripture };
}
