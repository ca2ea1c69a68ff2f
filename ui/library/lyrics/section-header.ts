// Which lyric lines name a section ("Verse 1:", "[Bridge]", "Chorus 2 (soft)").

const NAMED_HEADER = new RegExp(
  '^(?:verse|chorus|bridge|pre[ -]?chorus|post[ -]?chorus|intro|outro|tag|ending|refrain|hook' +
    '|interlude|instrumental|turnaround|vamp|coda|[vc]\\d+)' +
    // number part, then note
    '(?:[ \\t]*[-.]?[ \\t]*\\d+)?(?:[ \\t]*\\([^)]*\\))?$',
  'i',
);

/**
 * The header label of a line, '' for a bracket line with only blanks inside ("[ ]"),
 * or null for a lyric line. The empty answer exists because the section-header editor
 * replaces such a line although splitting treats it as lyrics.
 */
export function readSectionHeader(line: string): string | null {
  const rest = (line.endsWith(':') ? line.slice(0, -1) : line).trim();
  const bracketed = /^\[([\s\S]+)\]$/.exec(rest);
  if (bracketed) return (bracketed[1] ?? '').trim();
  return NAMED_HEADER.test(rest) ? rest : null;
}

export function sectionHeaderLabel(line: string): string | null {
  const label = readSectionHeader(line);
  return label ? label : null;
}
