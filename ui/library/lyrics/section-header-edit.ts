// The song editor's section menu: set, replace or remove the header of the block under
// the text cursor, and say where the cursor goes afterwards.

import { toLf } from './lyrics-text';
import { readSectionHeader } from './section-header';

export interface SectionHeaderEdit {
  lyrics: string;
  cursor: number;
}

interface BlockSpan {
  start: number;
  end: number;
}

/** The block holding the cursor; a cursor at the very start of a break belongs before it. */
function blockAt(text: string, cursor: number): BlockSpan {
  let start = 0;
  let end = text.length;
  for (const run of text.matchAll(/\n{2,}/g)) {
    const runStart = run.index;
    if (runStart >= cursor) {
      end = runStart;
      break;
    }
    start = runStart + run[0].length;
  }
  return { start, end };
}

function clampCursor(cursor: number, length: number): number {
  if (!Number.isFinite(cursor)) return cursor > 0 ? length : 0;
  return Math.min(length, Math.max(0, Math.trunc(cursor)));
}

export function setLyricSectionHeader(
  lyrics: string,
  cursor: number,
  label: string | null,
): SectionHeaderEdit {
  const text = toLf(lyrics);
  const at = clampCursor(cursor, text.length);
  const headerLine = label ? `[${label}]` : '';
  const { start, end } = blockAt(text, at);
  const block = text.slice(start, end);
  const lineEnd = block.indexOf('\n');
  const firstLine = (lineEnd === -1 ? block : block.slice(0, lineEnd)).trim();
  const hasHeader = firstLine.length > 0 && readSectionHeader(firstLine) !== null;

  let replaced: string;
  if (hasHeader) {
    const afterHeader = lineEnd === -1 ? '' : block.slice(lineEnd);
    replaced = headerLine ? headerLine + afterHeader : afterHeader.slice(1);
  } else if (headerLine) {
    replaced = block.trim().length === 0 ? headerLine : `${headerLine}\n${block}`;
  } else {
    return { lyrics: text, cursor: at };
  }

  if (hasHeader && !headerLine && replaced.trim().length === 0) {
    // The block was only its header: take it out with its surrounding blank lines and
    // leave one blank line between its neighbours.
    const before = text.slice(0, start).replace(/\n+$/, '');
    const after = text.slice(end).replace(/^\n+/, '');
    const gap = before.length > 0 && after.length > 0 ? '\n\n' : '';
    return { lyrics: before + gap + after, cursor: before.length + gap.length };
  }
  return {
    lyrics: text.slice(0, start) + replaced + text.slice(end),
    cursor: start + headerLine.length,
  };
}
