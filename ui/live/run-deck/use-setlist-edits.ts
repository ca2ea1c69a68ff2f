// Setlist changes made during a run: add from the library, remove, reorder,
// tag and add scripture. Each
// is stored at once through the program operations; the answer becomes the
// deck's setlist and the live entry stays live (setlist-position.ts). A
// failure is shown as the setlist's edit error and the show goes on as it was.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ScripturePassage } from '../../library/bible/scripture-lyrics';
import type { EntryTag, OwnedProgram } from '../../programs/repository/program-records';
import { placeAfterSetlistChange, type SetlistPlace } from './setlist-position';
import type { RunDeckItem } from './run-deck-item';

/** A program operation's answer: the program as stored, or the reason it was refused. */
export type ProgramAnswer = { program: OwnedProgram } | { error: string };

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
  updateProgramSongTagFn(input: {
    data: { programId: string; entryId: string; tag: EntryTag | null };
  }): Promise<ProgramAnswer>;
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
  /** "add:" + song id, "add-media:" + media id, "rm:" / "mv:" / "tag:" + entry id, or "add-scripture". */
  pendingKey: string | null;
  addSong(songId: string): Promise<boolean>;
  addMedia(mediaId: string): Promise<boolean>;
  remove(entryId: string): Promise<void>;
  reorder(entryId: string, index: number): Promise<void>;
  /** Answers the failure text for the tag dialog, or null when the tag was saved. */
  saveTag(entryId: string, tag: EntryTag | null): Promise<string | null>;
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

  // Answers the failure text, or null once the answer is the deck's setlist.
  // `quiet` leaves the edit error alone: the caller shows the failure itself.
  const run = useCallback(
    async (
      key: string,
      fallback: string,
      call: () => Promise<ProgramAnswer>,
      quiet = false,
    ): Promise<string | null> => {
      if (running.current) return fallback;
      running.current = true;
      const d = depsRef.current;
      setPendingKey(key);
      d.showEditError('');
      try {
        const answer = await call();
        if (!d.isMounted()) return fallback;
        if ('error' in answer) {
          if (!quiet) d.showEditError(answer.error);
          return answer.error;
        }
        const before = d.entries();
        const after = deckItemsFromProgram(answer.program, before);
        d.applySetlist(after, placeAfterSetlistChange(before, after, d.place()));
        return null;
      } catch (error) {
        const text = failureText(error, fallback);
        if (d.isMounted() && !quiet) d.showEditError(text);
        return text;
      } finally {
        running.current = false;
        if (d.isMounted()) setPendingKey(null);
      }
    },
    [],
  );
  const operate = useCallback(
    async (key: string, fallback: string, call: () => Promise<{ program: OwnedProgram }>) =>
      (await run(key, fallback, call)) === null,
    [run],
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

  const saveTag = useCallback(
    async (entryId: string, tag: EntryTag | null) => {
      const { programId, calls } = depsRef.current;
      const failure = await run(
        `tag:${entryId}`,
        'Unable to save tag',
        () => calls.updateProgramSongTagFn({ data: { programId, entryId, tag } }),
        true,
      );
      return depsRef.current.isMounted() ? failure : 'Unable to save tag';
    },
    [run],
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

  return { pendingKey, addSong, addMedia, remove, reorder, saveTag, addScripture };
}
