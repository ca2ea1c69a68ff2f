// What the builder makes in the library from its own page: a song edited in
// place, a new song that joins the setlist ("Save and add"), and a new slide
// deck that joins it and opens in the deck editor.
import { useRef, useState } from 'react';
import type { SlideDeckItem } from '../../library/slides/slide-functions';
import type { SongFormValues } from '../../library/songs/editor';
import type { Song } from '../../library/songs/song-repository';
import type { BuilderFunctions } from './builder-functions';
import type { ProgramBuilderState } from './use-program-builder';

/** The deck editor, opened from this program so it can lead back here. */
export function deckEditorHash(deckId: string, programId: string): string {
  return `#/app/slides/${encodeURIComponent(deckId)}?program=${encodeURIComponent(programId)}`;
}

export function useLibraryCreation(state: ProgramBuilderState, functions: BuilderFunctions) {
  const { run } = state;
  const programId = state.program.id;
  const fns = functions.programs;
  const [editSong, setEditSong] = useState<Song | null>(null);
  const [editError, setEditError] = useState<string | null>(null);
  const [newSongOpen, setNewSongOpen] = useState(false);
  const [newSongError, setNewSongError] = useState<string | null>(null);
  const [newDeckOpen, setNewDeckOpen] = useState(false);

  const openEditSong = (song: Song) => {
    setEditError(null);
    setEditSong(song);
  };

  const saveEditedSong = (song: Song, values: SongFormValues) => {
    setEditError(null);
    void run(`edit:${song.id}`, () => functions.songs.saveSongFn({ songId: song.id, ...values }), {
      onError: (message) => {
        state.setError(message);
        setEditError(message);
      },
    }).then((outcome) => outcome !== null && setEditSong(null));
  };

  // A song created by an earlier press of "Save and add" whose track or add
  // failed: a retry completes that song instead of creating a second copy.
  const createdSong = useRef<Song | null>(null);
  const openNewSong = () => {
    createdSong.current = null;
    setNewSongError(null);
    setNewSongOpen(true);
  };

  const createSong = (values: SongFormValues) => {
    setNewSongError(null);
    void run(
      'create',
      async () => {
        let song = createdSong.current;
        const retry = song !== null;
        if (song === null) {
          try {
            song = await functions.songs.createSongFn(values);
          } catch (thrown) {
            // The wizard shows why; the program is left as it was.
            return thrown instanceof Error ? thrown.message : String(thrown);
          }
          createdSong.current = song;
          state.addSongFirst(song);
        }
        // Creating takes no track; a retry also stores what was corrected.
        if (values.audio !== null || retry) {
          const saved = await functions.songs.saveSongFn({ songId: song.id, ...values });
          if ('error' in saved) return saved;
          song = saved.song;
          createdSong.current = song;
        }
        const answer = await fns.addProgramSongFn({ programId, songId: song.id });
        createdSong.current = null;
        return { ...answer, song };
      },
      {
        onError: (message) => {
          state.setError(message);
          setNewSongError(message);
        },
      },
    ).then((outcome) => outcome !== null && setNewSongOpen(false));
  };

  // The deck already exists once the dialog answers; it joins the setlist
  // and opens in the editor, and a refused add stays on this page with why.
  const addNewDeck = (deck: SlideDeckItem) => {
    setNewDeckOpen(false);
    state.addMediaFirst(deck);
    void run(`add-media:${deck.id}`, () =>
      fns.addProgramMediaFn({ programId, mediaId: deck.id }),
    ).then((outcome) => {
      if (outcome === null) return;
      window.location.hash = deckEditorHash(deck.id, programId);
    });
  };

  return {
    editSong,
    editError,
    openEditSong,
    closeEditSong: () => setEditSong(null),
    saveEditedSong,
    newSongOpen,
    newSongError,
    openNewSong,
    closeNewSong: () => setNewSongOpen(false),
    createSong,
    newDeckOpen,
    setNewDeckOpen,
    addNewDeck,
  };
}

export type LibraryCreation = ReturnType<typeof useLibraryCreation>;
