// Breaking verse text into stage lines and long verses into parts. Lines prefer to end at
// sentence ends and then at commas, so a reader's eye pauses where the text does.

import {
  defaultScriptureMeasureSpec,
  scriptureLineWidth,
  scriptureMeasurer,
  type MeasureText,
  type ScriptureMeasureSpec,
} from './scripture-measure';

interface Word {
  /** The word with one space for the white space that followed it: a line break inside a
   * verse's text must not become a line of the slide text. */
  readonly text: string;
  readonly weight: number;
}

/** 4 after a sentence end, 3 after ";", 2 after ",", else 1; a closing quote may follow. */
export function breakWeight(word: string): number {
  const bare = word.trimEnd();
  if (/[.!?]["']?$/.test(bare)) return 4;
  if (/;["']?$/.test(bare)) return 3;
  if (bare.endsWith(',')) return 2;
  return 1;
}

const STRONG_BREAK = 3;

function splitWords(text: string): Word[] {
  const words = text.trim().match(/\S+\s*/g) ?? [];
  return words.map((word) => ({ text: word.replace(/\s+$/, ' '), weight: breakWeight(word) }));
}

function joined(words: readonly Word[]): string {
  return words
    .map((word) => word.text)
    .join('')
    .trim();
}

/**
 * Lines of at most `maxWidth`. `prefix` (the verse number and a space) takes room on the
 * first line but is not part of the line returned. A word wider than the line stands alone.
 */
export function fitScriptureLines(
  text: string,
  measure: MeasureText,
  maxWidth: number,
  prefix = '',
): string[] {
  const words = splitWords(text);
  const lines: string[] = [];
  let next = 0;
  while (next < words.length) {
    const lead = lines.length === 0 ? prefix : '';
    const line: Word[] = [];
    let strong = false;
    while (next < words.length) {
      const word = words[next] as Word;
      if (line.length > 0 && measure(lead + joined([...line, word])) > maxWidth) break;
      line.push(word);
      next++;
      if (word.weight >= STRONG_BREAK) {
        strong = true;
        break;
      }
      // The first word is kept even when it alone is too wide.
      if (line.length === 1 && measure(lead + joined(line)) > maxWidth) break;
    }
    if (!strong && line.length >= 2) {
      // Back off to the nearest comma (or stronger) before the last word, if any.
      for (let at = line.length - 2; at >= 0; at--) {
        if ((line[at] as Word).weight >= 2) {
          next -= line.length - 1 - at;
          line.length = at + 1;
          break;
        }
      }
    }
    lines.push(joined(line));
  }
  return lines;
}

/** Cuts lines into the fewest parts of at most `maxLines`, sizes within one, larger first. */
export function evenScriptureParts(lines: readonly string[], maxLines: number): string[][] {
  const most = Math.max(1, Math.floor(maxLines));
  const count = Math.ceil(lines.length / most);
  const parts: string[][] = [];
  const base = Math.floor(lines.length / Math.max(1, count));
  const extra = lines.length % Math.max(1, count);
  let start = 0;
  for (let part = 0; part < count; part++) {
    const size = base + (part < extra ? 1 : 0);
    parts.push(lines.slice(start, start + size));
    start += size;
  }
  return parts;
}

export interface ScriptureVersePart {
  lines: string[];
  /** 1-based part number; present only when the verse has two or more parts. */
  partIndex?: number;
  partTotal?: number;
}

export interface FitVerseOptions {
  allowPartSplit?: boolean;
  firstLinePrefix?: string;
  measureSpec?: ScriptureMeasureSpec;
  /** A measurer made from `measureSpec`, so a whole build shares one canvas. */
  measure?: MeasureText;
}

export function fitScriptureVerse(
  text: string,
  linesPerPart: number,
  options: FitVerseOptions = {},
): ScriptureVersePart[] {
  const sizing = options.measureSpec ?? defaultScriptureMeasureSpec();
  const measure = options.measure ?? scriptureMeasurer(sizing);
  const lines = fitScriptureLines(
    text,
    measure,
    scriptureLineWidth(sizing),
    options.firstLinePrefix ?? '',
  );
  if (options.allowPartSplit === false || lines.length <= linesPerPart) return [{ lines }];
  const parts = evenScriptureParts(lines, linesPerPart);
  return parts.map((part, index) => ({
    lines: part,
    partIndex: index + 1,
    partTotal: parts.length,
  }));
}
