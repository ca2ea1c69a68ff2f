// The builder's changes to the setlist and the program: add, move, drop, tag,
// remove and undo, an entry's audio, the look, the title and the date, with
// the dialog state each one answers into. Every change goes through the
// builder state's `run`, so the program that comes back is what the page shows.
import { useRef, useState } from 'react';
import type { MediaItem } from '../../library/media/media-repository';
import type { LookOverride } from '../../library/look-override/look-override';
import type { EntryTag, ProgramItem } from '../repository/program-records';
import {
  isHidden,
  planMove,
  restorableEntries,
  type DragPayload,
  type MoveDirection,
} from './builder-model';
import type { BuilderFunctions } from './builder-functions';
import type { EntryAudioChoice } from './entry-audio-dialog';
import { MOVE_CONTROL_ATTRIBUTE } from './setlist-entry-row';
import type { SongSummary } from '../../library/songs/song-repository';
import type { ProgramBuilderState } from './use-program-builder';

export const ADDED_NOTICE_MS = 4000;

export interface TagTarget {
  entryIds: string[];
  tag: EntryTag | null;
  bulk: boolean;
}

export function useSetlistActions(
  state: ProgramBuilderState,
  functions: BuilderFunctions,
  /** True when the "Added" notice may show: the library tab of the narrow page. */
  noticeShows: () => boolean,
) {
  const { program, run } = state;
  const programId = program.id;
  const fns = functions.programs;
  const items = program.items;
  const visible = items.filter((item) => !isHidden(item, state.tagFilter));
  const selectedVisible = visible.filter((item) => state.selected.has(item.entryId));

  const [announcement, setAnnouncement] = useState('');
  const [added, setAdded] = useState<string | null>(null);
  const addedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [tagTarget, setTagTarget] = useState<TagTarget | null>(null);
  const [tagError, setTagError] = useState('');
  const [removeOpen, setRemoveOpen] = useState(false);
  const [removeError, setRemoveError] = useState('');
  const [focusUndo, setFocusUndo] = useState(false);
  const [audioEntry, setAudioEntry] = useState<ProgramItem | null>(null);
  const [audioError, setAudioError] = useState('');

  const showAdded = (title: string) => {
    if (!noticeShows()) return;
    setAdded(title);
    if (addedTimer.current !== null) clearTimeout(addedTimer.current);
    addedTimer.current = setTimeout(() => setAdded(null), ADDED_NOTICE_MS);
  };

  // At the end ("+"), only the new item comes back; at a place (a dropped song),
  // the renumbered program does.
  const addSong = (song: SongSummary, index?: number) =>
    void run(`add:${song.id}`, () =>
      index === undefined
        ? fns.appendProgramSongFn({ programId, songId: song.id })
        : fns.addProgramSongFn({ programId, songId: song.id, index }),
    ).then((outcome) => outcome !== null && showAdded(song.title));

  const addMediaItem = (item: MediaItem) =>
    void run(`add-media:${item.id}`, () =>
      fns.appendProgramMediaFn({ programId, mediaId: item.id }),
    ).then((outcome) => outcome !== null && showAdded(item.title));

  const move = (item: ProgramItem, direction: MoveDirection) => {
    const plan = planMove(items, item.entryId, direction, state.tagFilter);
    if (plan === null) return;
    void run(`move:${item.entryId}`, () =>
      fns.reorderProgramSongFn({ programId, entryId: item.entryId, index: plan.index }),
    ).then((outcome) => {
      if (outcome === null) return;
      setAnnouncement(`Moved ${item.cue.title} ${direction} to position ${plan.targetPlace + 1}`);
      requestAnimationFrame(() => {
        document
          .querySelector<HTMLElement>(
            `[data-entry-id="${item.entryId}"] [${MOVE_CONTROL_ATTRIBUTE}]`,
          )
          ?.focus();
      });
    });
  };

  const onDropPayload = (payload: DragPayload, index: number) => {
    if (payload.kind === 'library') {
      const song = state.songs.find((each) => each.id === payload.songId);
      if (song !== undefined) addSong(song, index);
      return;
    }
    void run(`drag:${payload.entryId}`, () =>
      fns.reorderProgramSongFn({ programId, entryId: payload.entryId, index }),
    );
  };

  const removeOne = (item: ProgramItem) =>
    void run(`remove:${item.entryId}`, () =>
      fns.removeProgramSongFn({ programId, entryId: item.entryId }),
    );

  const openTag = (target: TagTarget) => {
    setTagError('');
    setTagTarget(target);
  };

  const saveTag = (tag: EntryTag | null) => {
    if (tagTarget === null) return;
    setTagError('');
    const { entryIds, bulk } = tagTarget;
    const call = bulk
      ? () => fns.updateProgramSongTagsFn({ programId, entryIds, tag })
      : () => fns.updateProgramSongTagFn({ programId, entryId: entryIds[0], tag });
    void run(bulk ? 'tags:bulk' : `tag:${entryIds[0]}`, call, {
      onError: (message) => {
        state.setError(message);
        setTagError(message);
      },
    }).then((outcome) => {
      if (outcome === null) return;
      setTagTarget(null);
      if (bulk) state.setSelectMode(false);
    });
  };

  const clearSelectedTags = () =>
    void run('tags:bulk', () =>
      fns.updateProgramSongTagsFn({ programId, entryIds: [...state.selected], tag: null }),
    ).then((outcome) => outcome !== null && state.setSelectMode(false));

  const openRemove = () => {
    setRemoveError('');
    setRemoveOpen(true);
  };

  const removeSelected = () => {
    const targets = selectedVisible.map((item) => item.entryId);
    const entries = restorableEntries(program, targets);
    setRemoveError('');
    void run('remove:bulk', () => fns.removeProgramEntriesFn({ programId, entryIds: targets }), {
      failureText: 'Unable to remove entries',
      onError: setRemoveError,
    }).then((outcome) => {
      if (outcome === null) return;
      state.setSelectMode(false);
      setRemoveOpen(false);
      state.setUndo({ count: entries.length, entries });
      setFocusUndo(true);
    });
  };

  const undoRemoval = () => {
    const record = state.undo;
    if (record === null) return;
    void run('undo', () => fns.restoreProgramEntriesFn({ programId, entries: record.entries }), {
      failureText: 'Unable to restore entries',
    }).then(() => {
      state.setUndo(null);
      setFocusUndo(false);
    });
  };

  const dismissUndo = () => {
    state.setUndo(null);
    setFocusUndo(false);
  };

  const openAudio = (item: ProgramItem) => {
    setAudioError('');
    setAudioEntry(item);
  };

  const saveAudio = (entry: ProgramItem, choice: EntryAudioChoice) => {
    setAudioError('');
    void run(
      `audio:${entry.entryId}`,
      () => fns.updateProgramSongAudioFn({ programId, entryId: entry.entryId, ...choice }),
      { onError: setAudioError },
    ).then((outcome) => outcome !== null && setAudioEntry(null));
  };

  const changeSongTheme = (songId: string, themeId: string | null) =>
    void run(`theme:${songId}`, () => functions.songs.updateSongThemeFn({ songId, themeId }));

  const changeLook = (override: LookOverride) =>
    void run('override', () => fns.updateProgramOverrideFn({ programId, ...override }));

  const rename = async (title: string) =>
    (await run('rename', () => fns.renameProgramFn({ programId, title }))) !== null;

  const schedule = (scheduledOn: string | null) =>
    void run('schedule', () => fns.updateProgramScheduleFn({ programId, scheduledOn }));

  const toggleAllVisible = () => {
    const allSelected = visible.length > 0 && selectedVisible.length === visible.length;
    state.setSelected((current) => {
      const next = new Set(current);
      for (const item of visible) {
        if (allSelected) next.delete(item.entryId);
        else next.add(item.entryId);
      }
      return next;
    });
  };

  return {
    visible,
    selectedVisible,
    announcement,
    added,
    clearAdded: () => setAdded(null),
    addSong,
    addMediaItem,
    move,
    onDropPayload,
    removeOne,
    tagTarget,
    tagError,
    openTag,
    closeTag: () => setTagTarget(null),
    saveTag,
    clearSelectedTags,
    removeOpen,
    removeError,
    openRemove,
    setRemoveOpen,
    removeSelected,
    focusUndo,
    undoRemoval,
    dismissUndo,
    audioEntry,
    audioError,
    openAudio,
    closeAudio: () => setAudioEntry(null),
    saveAudio,
    changeSongTheme,
    changeLook,
    rename,
    schedule,
    toggleAllVisible,
  };
}

export type SetlistActions = ReturnType<typeof useSetlistActions>;
