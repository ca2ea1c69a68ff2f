// The stored lyrics text and the block/line reading every lyrics function shares.

export const LYRICS_MAX_CHARS = 20_000;
export const LYRICS_LENGTH_MESSAGE = 'Lyrics must be 1 to 20,000 characters';

/** A stored song's lyrics: LF line ends, trimmed, 1 to 20,000 UTF-16 units. */
export type LyricsText = string;

/** CR LF pairs become LF; a lone CR is not a line end and stays. */
export function toLf(text: string): string {
  return text.replace(/\r\n/g, '\n');
}

export function parseLyrics(value: unknown): LyricsText {
  if (typeof value !== 'string') throw new Error('Paste the lyrics');
  const text = toLf(value).trim();
  if (text.length < 1 || text.length > LYRICS_MAX_CHARS) throw new Error(LYRICS_LENGTH_MESSAGE);
  return text;
}

/** Runs of two or more LF separate blocks; a blank-only line does not. */
const BLOCK_BREAK = /\n{2,}/;

/**
 * The blocks of a text as their trimmed, non-empty lines. Blocks with no line left are
 * left out, since no function gives them any meaning.
 */
export function readBlockLines(text: string): string[][] {
  const blocks: string[][] = [];
  for (const block of toLf(text).split(BLOCK_BREAK)) {
    const lines = block
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line.length > 0);
    if (lines.length > 0) blocks.push(lines);
  }
  return blocks;
}

/** Consecutive groups of `size` (the last may be shorter). */
export function chunkLines(lines: readonly string[], size: number): string[][] {
  const chunks: string[][] = [];
  for (let start = 0; start < lines.length; start += size)
    chunks.push(lines.slice(start, start + size));
  return chunks;
}
