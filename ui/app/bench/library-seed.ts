// A church's library of a chosen size, written into a host-made quarn.db through the
// program's own repositories (the rows are what the screens would have written): songs
// with verse-and-chorus lyrics, media items each with a small picture in the media
// folder, and programs a week apart with their setlists.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import { sqliteDesktopDatabase } from '../../core/db/testing/sqlite-database';
import { createDesktopRepositories } from '../repositories/desktop-repositories';

export interface LibrarySize {
  name: string;
  songs: number;
  programs: number;
  media: number;
}

export const LIBRARY_SIZES: readonly LibrarySize[] = [
  { name: '100 songs / 50 programs / 100 media', songs: 100, programs: 50, media: 100 },
  { name: '1,000 / 500 / 2,000', songs: 1_000, programs: 500, media: 2_000 },
  { name: '10,000 / 2,000 / 2,000', songs: 10_000, programs: 2_000, media: 2_000 },
];

/** The program every size has, with this many songs, that the bench opens and runs. */
export const BENCH_PROGRAM_TITLE = 'Bench Sunday';
export const BENCH_PROGRAM_ENTRIES = 20;

// A 1×1 PNG: the media page and the builder load real files, so each item has one.
const PIXEL_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);

const WORDS = (
  'grace mercy light love glory praise holy lord king heaven morning song heart soul ' +
  'river mountain faithful forever shine rise sing lift name hope peace joy everlasting ' +
  'shepherd lamb cross throne crown kingdom spirit fire wind water rock refuge strength ' +
  'wonder majesty savior redeemer deliver amazing sweet sound saved found blind see ' +
  'night day hands eyes voice nations earth sky stars sea waves calm storm walk run'
).split(' ');

/** A small deterministic generator, so every run seeds the same library. */
function randomFrom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function line(random: () => number): string {
  const count = 5 + Math.floor(random() * 4);
  const words = Array.from({ length: count }, () => WORDS[Math.floor(random() * WORDS.length)]!);
  const text = words.join(' ');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function block(random: () => number, lines: number): string[] {
  return Array.from({ length: lines }, () => line(random));
}

/** Three or four verses of four lines with a chorus of four after each, and a bridge. */
export function songLyrics(random: () => number): string {
  const chorus = block(random, 4);
  const verses = 3 + Math.floor(random() * 2);
  const parts: string[] = [];
  for (let verse = 1; verse <= verses; verse += 1) {
    parts.push([`Verse ${verse}:`, ...block(random, 4)].join('\n'));
    parts.push(['Chorus:', ...chorus].join('\n'));
  }
  parts.push(['Bridge:', ...block(random, 2)].join('\n'));
  return parts.join('\n\n');
}

function songTitle(random: () => number, index: number): string {
  const pick = () => WORDS[Math.floor(random() * WORDS.length)]!;
  const title = `${pick()} ${pick()} ${pick()}`;
  return `${title.charAt(0).toUpperCase()}${title.slice(1)} ${index + 1}`;
}

function isoDay(date: Date): string {
  return date.toISOString().slice(0, 10);
}

export interface SeededLibrary {
  songIds: string[];
  benchProgramId: string;
}

/**
 * Fills the library of `dataDir` (`<APPDATA>/Quarn`, whose quarn.db the host made and
 * migrated) to the given size.
 */
export async function seedLibrary(dataDir: string, size: LibrarySize): Promise<SeededLibrary> {
  const sqlite = new Database(join(dataDir, 'quarn.db'), { fileMustExist: true });
  // The seed is thrown away with its folder if it stops half-way, so it need not wait
  // for the disk after every row.
  sqlite.pragma('synchronous = OFF');
  const mediaFiles = new Set<string>();
  const repos = createDesktopRepositories({
    database: sqliteDesktopDatabase(sqlite),
    mediaOrigin: 'http://localhost',
    resolveMediaPath: (relativePath) =>
      mediaFiles.has(relativePath)
        ? Promise.resolve(join(dataDir, 'media', relativePath))
        : Promise.reject('Media file not found.'),
    writeSlideImage: () => Promise.reject(new Error('the seed writes no slide pictures')),
  });
  const random = randomFrom(size.songs * 31 + size.programs);
  try {
    const songIds: string[] = [];
    for (let index = 0; index < size.songs; index += 1) {
      const tempo = random() < 0.8 ? 60 + Math.floor(random() * 80) : null;
      const song = await repos.songs.create({
        title: songTitle(random, index),
        artist: random() < 0.7 ? `${line(random).split(' ')[0]} Worship` : null,
        lyrics: songLyrics(random),
        tempo,
      });
      songIds.push(song.id);
    }

    const mediaIds: string[] = [];
    for (let index = 0; index < size.media; index += 1) {
      const folder = `seed-${index}`;
      const relativePath = `${folder}/picture-${index + 1}.png`;
      mkdirSync(join(dataDir, 'media', folder), { recursive: true });
      writeFileSync(join(dataDir, 'media', relativePath), PIXEL_PNG);
      mediaFiles.add(relativePath);
      const item = await repos.media.create({
        title: `Picture ${index + 1}`,
        kind: 'image',
        relativePath,
        mimeType: 'image/png',
      });
      mediaIds.push(item.id);
    }

    // A program each Sunday, most in the past, a few weeks ahead, some without a date.
    const today = new Date();
    const pickSong = () => songIds[Math.floor(random() * songIds.length)]!;
    for (let index = 0; index < size.programs - 1; index += 1) {
      const weeksAgo = size.programs - 8 - index;
      const day = new Date(today.getTime() - weeksAgo * 7 * 86_400_000);
      const { id } = await repos.programs.create({
        title: `Sunday service ${index + 1}`,
        scheduledOn: index % 25 === 24 ? null : isoDay(day),
      });
      const songs = 4 + Math.floor(random() * 5);
      for (let entry = 0; entry < songs; entry += 1) {
        await repos.programs.addSong({ programId: id, songId: pickSong() });
      }
      if (mediaIds.length > 0 && random() < 0.3) {
        await repos.programs.addMedia({
          programId: id,
          mediaId: mediaIds[Math.floor(random() * mediaIds.length)]!,
        });
      }
    }
    const { id: benchProgramId } = await repos.programs.create({
      title: BENCH_PROGRAM_TITLE,
      scheduledOn: isoDay(new Date(today.getTime() + 86_400_000)),
    });
    for (let entry = 0; entry < BENCH_PROGRAM_ENTRIES; entry += 1) {
      await repos.programs.addSong({ programId: benchProgramId, songId: songIds[entry]! });
    }
    return { songIds, benchProgramId };
  } finally {
    sqlite.pragma('wal_checkpoint(TRUNCATE)');
    sqlite.close();
  }
}
