// Rewriting lyrics slide by slide: re-slicing with a chosen number of lines per slide,
// undoing that, and replacing the lines of one slide. Each of these rewrites the whole
// text in normal form (lines trimmed, blank-only lines dropped, blocks separated by one
// blank line), so editing one slide also tidies the others.

import { LYRICS_LENGTH_MESSAGE, LYRICS_MAX_CHARS, chunkLines, toLf } from './lyrics-text';
import { LYRIC_SLIDE_MAX_LINES, readLyricBlocks } from './slide-split';
import { readFiniteNumber } from '../themes/numeric-text';

export const LINES_PER_SLIDE_MIN = 1;
export const LINES_PER_SLIDE_MAX = 12;

export function parseLinesPerSlide(value: unknown): number {
  const parsed = readFiniteNumber(value);
  if (
    parsed === null ||
    !Number.isInteger(parsed) ||
    parsed < LINES_PER_SLIDE_MIN ||
    parsed > LINES_PER_SLIDE_MAX
  ) {
    throw new Error('Lines per slide must be 1 to 12');
  }
  return parsed;
}

const BLOCK_JOIN = '\n\n';

/** A rewrite that would pass the limit gives back the input as stored lyrics would read. */
function withinLimit(result: string, input: string): string {
  return result.length > LYRICS_MAX_CHARS ? toLf(input).trim() : result;
}

export function autoSliceLyrics(lyrics: string, linesPerSlide: unknown = 1): string {
  const n = parseLinesPerSlide(linesPerSlide);
  const blocks: string[] = [];
  for (const block of readLyricBlocks(lyrics)) {
    if (block.content.length === 0) {
      if (block.header !== null) blocks.push(block.header);
      continue;
    }
    chunkLines(block.content, n).forEach((group, index) => {
      const lines = index === 0 && block.header !== null ? [block.header, ...group] : group;
      blocks.push(lines.join('\n'));
    });
  }
  return withinLimit(blocks.join(BLOCK_JOIN), lyrics);
}

/** One block per header section; everything before the first header becomes one block. */
export function mergeLyricSections(lyrics: string): string {
  const groups: string[][] = [];
  let current: string[] = [];
  for (const block of readLyricBlocks(lyrics)) {
    if (block.header !== null && current.length > 0) {
      groups.push(current);
      current = [];
    }
    if (block.header !== null) current.push(block.header);
    current.push(...block.content);
  }
  if (current.length > 0) groups.push(current);
  return withinLimit(groups.map((lines) => lines.join('\n')).join(BLOCK_JOIN), lyrics);
}

export function replaceLyricSlideLines(
  lyrics: string,
  slideIndex: number,
  lines: readonly unknown[],
): string {
  if (typeof slideIndex !== 'number' || !Number.isInteger(slideIndex) || slideIndex < 0) {
    throw new Error('Slide not found');
  }
  const replacement = (Array.isArray(lines) ? lines : [])
    .filter((line): line is string => typeof line === 'string')
    .map((line) => line.trim())
    .filter((line) => line.length > 0);
  if (replacement.length === 0) throw new Error('Slide needs at least one line');

  const blocks = readLyricBlocks(lyrics).map((block) => ({
    header: block.header,
    chunks: chunkLines(block.content, LYRIC_SLIDE_MAX_LINES),
  }));
  let remaining = slideIndex;
  const target = blocks.find((block) => {
    if (remaining < block.chunks.length) return true;
    remaining -= block.chunks.length;
    return false;
  });
  if (!target) throw new Error('Slide not found');
  target.chunks[remaining] = replacement;

  const text = blocks
    .map((block) =>
      [...(block.header === null ? [] : [block.header]), ...block.chunks.flat()].join('\n'),
    )
    .filter((block) => block.length > 0)
    .join(BLOCK_JOIN);
  if (text.length < 1 || text.length > LYRICS_MAX_CHARS) throw new Error(LYRICS_LENGTH_MESSAGE);
  return text;
}
