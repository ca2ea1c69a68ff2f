// The setlist rows' own tools that are not program edits: a song's theme,
// changed through the song function and shown on every entry of that song,
// and the request to play an entry's background music.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { DeckSong } from '../deck/deck-types';
import type { RunDeckServices } from './run-deck-types';

export interface RowToolsDeps {
  updateSongTheme: RunDeckServices['updateSongTheme'];
  /** Puts the changed song in every entry that shows it. */
  replaceSong(song: DeckSong): void;
  /** Moves the show to slide 0 of the entry. */
  jump(songIndex: number, slideIndex: number): void;
  showEditError(text: string): void;
  isMounted(): boolean;
  /** True while another setlist operation runs; a theme change waits its turn. */
  busy(): boolean;
}

export interface RowTools {
  /** The song whose theme change is being saved, else null. */
  themePendingSongId: string | null;
  assignTheme(songId: string, themeId: string | null): Promise<void>;
  /** Raised by one for every "Play background music"; the background-audio player starts on each raise. */
  playIntent: number;
  playBackgroundMusic(songIndex: number): void;
}

export function useRowTools(deps: RowToolsDeps): RowTools {
  const depsRef = useRef(deps);
  useEffect(() => {
    depsRef.current = deps;
  });
  const [themePendingSongId, setThemePendingSongId] = useState<string | null>(null);
  const [playIntent, setPlayIntent] = useState(0);
  const themeRunning = useRef(false);

  const assignTheme = useCallback(async (songId: string, themeId: string | null) => {
    const d = depsRef.current;
    if (themeRunning.current || d.busy()) return;
    themeRunning.current = true;
    setThemePendingSongId(songId);
    d.showEditError('');
    try {
      const answer = await d.updateSongTheme(songId, themeId);
      if (!d.isMounted()) return;
      if ('error' in answer) d.showEditError(answer.error);
      else d.replaceSong(answer.song);
    } finally {
      themeRunning.current = false;
      if (d.isMounted()) setThemePendingSongId(null);
    }
  }, []);

  const playBackgroundMusic = useCallback((songIndex: number) => {
    depsRef.current.jump(songIndex, 0);
    setPlayIntent((count) => count + 1);
  }, []);

  return { themePendingSongId, assignTheme, playIntent, playBackgroundMusic };
}
