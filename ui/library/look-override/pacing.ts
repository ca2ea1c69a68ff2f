// How long a program runs when each lyric slide takes one beat of its song's tempo:
// the estimate the programs list shows beside each program.

import { countLyricSlides } from '../lyrics/slide-split';
import { effectiveTempo, readTempo } from '../songs/tempo';

export interface ProgramPacing {
  programId: string;
  minutes: number;
  slides: number;
  /** Songs with neither a tempo nor a BPM, timed at the default tempo. */
  timeless: number;
}

export interface PacingSong {
  /** Counted into slides when `slides` is not given. */
  lyrics?: string;
  /** The lyrics' slide count when the caller counted it already (or stored it). */
  slides?: number;
  tempo: unknown;
  bpm: unknown;
}

export interface PacingProgram {
  programId: string;
  /** The `tempo_override` column; counts only while the override is on. */
  tempoOverride: unknown;
  /** The `override_enabled` column: 1 is on. */
  overrideEnabled: unknown;
  /** The songs of the entries that are not removed, in entry order. */
  songs: readonly PacingSong[];
}

const MS_PER_MINUTE = 60_000;

export function programPacing(program: PacingProgram): ProgramPacing {
  const override = program.overrideEnabled === 1 ? program.tempoOverride : null;
  let slides = 0;
  let totalMs = 0;
  let timeless = 0;
  for (const song of program.songs) {
    const songSlides = song.slides ?? countLyricSlides(song.lyrics ?? '');
    slides += songSlides;
    totalMs += (songSlides * MS_PER_MINUTE) / effectiveTempo(override, song.tempo, song.bpm);
    if (readTempo(song.tempo) === null && readTempo(song.bpm) === null) timeless += 1;
  }
  if (slides === 0) return { programId: program.programId, minutes: 0, slides: 0, timeless: 0 };
  return {
    programId: program.programId,
    minutes: Math.max(1, Math.round(totalMs / MS_PER_MINUTE)),
    slides,
    timeless,
  };
}
