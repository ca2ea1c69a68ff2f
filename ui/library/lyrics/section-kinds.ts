// Section kinds with their display names and colours, and how a label maps to a kind.

export interface SectionKindInfo {
  name: string;
  color: string;
  colorName: string;
}

export const SECTION_KINDS = {
  intro: { name: 'Intro', color: '#2dd4bf', colorName: 'teal' },
  verse: { name: 'Verse', color: '#ff9f43', colorName: 'orange' },
  prechorus: { name: 'Pre-Chorus', color: '#ff6fae', colorName: 'pink' },
  chorus: { name: 'Chorus', color: '#1ed760', colorName: 'green' },
  postchorus: { name: 'Post-Chorus', color: '#86efac', colorName: 'light green' },
  refrain: { name: 'Refrain', color: '#5eead4', colorName: 'mint' },
  bridge: { name: 'Bridge', color: '#b48cff', colorName: 'violet' },
  interlude: { name: 'Interlude', color: '#facc15', colorName: 'yellow' },
  instrumental: { name: 'Instrumental', color: '#b8b2a7', colorName: 'stone' },
  tag: { name: 'Tag', color: '#a3e635', colorName: 'lime' },
  hook: { name: 'Hook', color: '#d9f99d', colorName: 'pale lime' },
  turnaround: { name: 'Turnaround', color: '#fde68a', colorName: 'sand' },
  vamp: { name: 'Vamp', color: '#fde68a', colorName: 'sand' },
  outro: { name: 'Outro', color: '#fb7185', colorName: 'rose' },
  coda: { name: 'Coda', color: '#fda4af', colorName: 'light rose' },
  other: { name: 'Section', color: '#d4d4d8', colorName: 'grey' },
} as const satisfies Record<string, SectionKindInfo>;

export type SectionKind = keyof typeof SECTION_KINDS;

/** What the song editor's section menu offers, in menu order. */
export const SECTION_MENU_KINDS: readonly SectionKind[] = [
  'intro',
  'verse',
  'prechorus',
  'chorus',
  'bridge',
  'interlude',
  'tag',
  'outro',
];

const KIND_PREFIX =
  /^(pre-chorus|post-chorus|verse|chorus|bridge|intro|outro|tag|hook|refrain|interlude|instrumental|turnaround|vamp|coda)\b/i;

export function sectionKindOf(label: string | null | undefined): SectionKind {
  const match = KIND_PREFIX.exec((label ?? '').trim());
  if (!match?.[1]) return 'other';
  return match[1].toLowerCase().replace('-', '') as SectionKind;
}

const CANONICAL_NAMES: Readonly<Record<string, string>> = {
  verse: 'Verse',
  v: 'Verse',
  chorus: 'Chorus',
  c: 'Chorus',
  prechorus: 'Pre-Chorus',
  postchorus: 'Post-Chorus',
  bridge: 'Bridge',
  b: 'Bridge',
  intro: 'Intro',
  outro: 'Outro',
  ending: 'Outro',
  end: 'Outro',
  tag: 'Tag',
  hook: 'Hook',
  refrain: 'Refrain',
  interlude: 'Interlude',
  instrumental: 'Instrumental',
  inst: 'Instrumental',
  turnaround: 'Turnaround',
  vamp: 'Vamp',
  coda: 'Coda',
};

/** Single-letter names only count with a number: a lone "V" may be anything. */
const NEEDS_NUMBER = new Set(['v', 'c', 'b']);

const CANONICAL_LABEL = new RegExp(
  '^(pre[ -]?chorus|post[ -]?chorus|instrumental|turnaround|interlude|refrain|chorus|bridge|ending' +
    '|intro|outro|verse|inst|hook|vamp|coda|tag|end|v|c|b)' +
    ' ?(?:[-.])? ?(\\d+)? ?(\\([^)]*\\))?$',
  'i',
);

// A repeat mark ("x2", "(x2)", "(X 3)") at the end; the x must start a word so that a
// label ending in a word like "Matrix 3" keeps its last letter.
const REPEAT_MARK = /\s*\(?\s*(?<![\p{L}\p{N}])x\s*\d+\s*\)?$/iu;

/** The label as the run deck shows it: "V2" → "Verse 2", "Chorus 02 (x2)" → "Chorus 2". */
export function normalizeSectionLabel(label: string | null | undefined): string {
  let text = (label ?? '').trim();
  if (text.length >= 2 && text.startsWith('[') && text.endsWith(']')) text = text.slice(1, -1);
  if (text.endsWith(':')) text = text.slice(0, -1);
  text = text.trim().replace(REPEAT_MARK, '');
  const cleaned = text.replace(/\s+/g, ' ').trim();

  const match = CANONICAL_LABEL.exec(cleaned);
  if (!match?.[1]) return cleaned;
  const key = match[1].toLowerCase().replace(/[ -]/g, '');
  const digits = match[2];
  const note = match[3];
  if (NEEDS_NUMBER.has(key) && digits === undefined) return cleaned;
  const parts = [CANONICAL_NAMES[key] ?? cleaned];
  if (digits !== undefined) parts.push(digits.replace(/^0+(?=\d)/, ''));
  if (note !== undefined) parts.push(note);
  return parts.join(' ');
}
