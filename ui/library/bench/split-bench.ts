// Times slide splitting and cue building for a full program (40 entries of long songs)
// against the cheapest possible split, cutting on blank lines alone, in the same run.
//
//   cd ui && npx rolldown library/bench/split-bench.ts --platform node --format esm \
//     --file /tmp/split-bench.mjs && node /tmp/split-bench.mjs

import { performance } from 'node:perf_hooks';
import { cueFromSong, cueSlides } from '../cues/cue';
import { buildSectionRail } from '../lyrics/section-rail';
import { countLyricSlides } from '../lyrics/slide-split';
import { DEFAULT_THEME_LOOK } from '../themes/theme-look';

const ENTRIES = 40;
const ROUNDS = 200;
const WARMUP_ROUNDS = 20;

const SECTION_NAMES = [
  'Verse 1:',
  '[Chorus]',
  'Verse 2:',
  'Pre-Chorus',
  '[Chorus]',
  'Bridge',
  'Chorus (x2)',
  'Outro',
];

/** A long song: eight sections of eleven lines, some with blank-only lines inside. */
function longSong(seed: number): string {
  return SECTION_NAMES.map((header, s) => {
    const lines = Array.from(
      { length: 11 },
      (_, l) => `  Line ${l + 1} of section ${s + 1} in song ${seed}, sung with all our hearts  `,
    );
    lines.splice(5, 0, '   ');
    return [header, ...lines].join('\r\n');
  }).join('\r\n\r\n');
}

const program = Array.from({ length: ENTRIES }, (_, i) => ({
  id: `song-${i}`,
  title: `Song ${i}`,
  lyrics: longSong(i),
  themeId: null,
  theme: DEFAULT_THEME_LOOK,
  bpm: 120,
  tempo: null,
}));

let sink = 0;

function buildCues(): void {
  for (const song of program) {
    const cue = cueFromSong({ ...song, slideCount: countLyricSlides(song.lyrics) });
    const slides = cueSlides(cue);
    sink += slides.length + buildSectionRail(slides).length;
  }
}

function baseline(): void {
  for (const song of program) sink += song.lyrics.split(/\n\s*\n/).length;
}

function medianMs(run: () => void): number {
  for (let i = 0; i < WARMUP_ROUNDS; i += 1) run();
  const times: number[] = [];
  for (let i = 0; i < ROUNDS; i += 1) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

const chars = program.reduce((total, song) => total + song.lyrics.length, 0);
const full = medianMs(buildCues);
const cheap = medianMs(baseline);
console.log(`program: ${ENTRIES} songs, ${chars} characters, median of ${ROUNDS} rounds`);
console.log(`split + cues + section rail: ${full.toFixed(3)} ms`);
console.log(`baseline (blank-line split): ${cheap.toFixed(3)} ms`);
console.log(`ratio: ${(full / cheap).toFixed(1)}x  (checksum ${sink})`);
