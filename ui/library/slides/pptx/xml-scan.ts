// Linear scanners over OOXML text: element bodies found with indexOf, never
// with backtracking patterns, and every search bounded by the element it is
// in, so a multi-megabyte part costs one pass however many siblings it has.

/** The text of the opening tag at `start` (from "<" to ">") and where it ends. */
function openTag(
  xml: string,
  start: number,
): { tag: string; end: number; selfClosing: boolean } | null {
  const end = xml.indexOf('>', start);
  if (end < 0) return null;
  return { tag: xml.slice(start, end + 1), end: end + 1, selfClosing: xml[end - 1] === '/' };
}

function isNameEnd(char: string | undefined): boolean {
  return (
    char === ' ' || char === '>' || char === '/' || char === '\n' || char === '\r' || char === '\t'
  );
}

/** "<name" for each name asked for, made once: searches run per shape, many thousand times. */
const needles = new Map<string, string>();

/** Index of the next "<name" that is that element (not a longer name), from `from`. */
function nextOpen(xml: string, name: string, from: number): number {
  let needle = needles.get(name);
  if (needle === undefined) needles.set(name, (needle = `<${name}`));
  let at = xml.indexOf(needle, from);
  while (at >= 0 && !isNameEnd(xml[at + needle.length])) at = xml.indexOf(needle, at + 1);
  return at;
}

export interface XmlElement {
  /** The opening tag, attributes included. */
  tag: string;
  /** The text between the opening and the closing tag. */
  body: string;
  end: number;
}

/**
 * The next "<name" before `limit`. The search runs over a slice (V8 keeps a
 * view, not a copy), so it never reads past the enclosing element's close.
 */
function nextOpenBefore(xml: string, name: string, from: number, limit: number): number {
  const at = nextOpen(xml.slice(from, limit), name, 0);
  return at < 0 ? -1 : from + at;
}

/** The element that opens at `start`, with nested elements of its name respected. */
export function elementAt(xml: string, name: string, start: number): XmlElement | null {
  const open = openTag(xml, start);
  if (open === null) return null;
  if (open.selfClosing) return { tag: open.tag, body: '', end: open.end };
  const close = `</${name}>`;
  let depth = 1;
  let at = open.end;
  // The close that the scan has found and not yet passed: looked for again only
  // once passed, so nested elements of the same name never rescan the text.
  let nextClose = -1;
  while (depth > 0) {
    if (nextClose < at) nextClose = xml.indexOf(close, at);
    if (nextClose < 0) return null;
    const nested = nextOpenBefore(xml, name, at, nextClose);
    if (nested >= 0) {
      const inner = openTag(xml, nested);
      if (inner === null) return null;
      if (!inner.selfClosing) depth++;
      at = inner.end;
    } else {
      depth--;
      at = nextClose + close.length;
    }
  }
  return {
    tag: open.tag,
    body: xml.slice(open.end, at - close.length),
    end: at,
  };
}

/** The opening tag of the first element of that name, attributes included; null when absent. */
export function openingTag(xml: string, name: string): string | null {
  const at = nextOpen(xml, name, 0);
  return at < 0 ? null : (openTag(xml, at)?.tag ?? null);
}

/** The fragment with every element of the listed names (and what they hold) left out. */
export function withoutElements(fragment: string, names: readonly string[]): string {
  let out = fragment;
  for (const name of names) {
    let kept = '';
    let from = 0;
    for (let at = nextOpen(out, name, 0); at >= 0; at = nextOpen(out, name, from)) {
      const element = elementAt(out, name, at);
      if (element === null) break;
      kept += out.slice(from, at);
      from = element.end;
    }
    out = kept + out.slice(from);
  }
  return out;
}

/** The first element of that name anywhere in the text. */
export function firstElement(xml: string, name: string): XmlElement | null {
  const at = nextOpen(xml, name, 0);
  return at < 0 ? null : elementAt(xml, name, at);
}

/** Every element of that name in order, not looking inside the ones found. */
export function allElements(xml: string, name: string): XmlElement[] {
  const found: XmlElement[] = [];
  let at = nextOpen(xml, name, 0);
  while (at >= 0) {
    const element = elementAt(xml, name, at);
    if (element === null) break;
    found.push(element);
    at = nextOpen(xml, name, element.end);
  }
  return found;
}

/**
 * Calls `visit` with each direct child of a body whose name is listed, in
 * document order, holding none of them after its call.
 */
export function eachChild(
  body: string,
  names: readonly string[],
  visit: (name: string, element: XmlElement) => void,
): void {
  let at = body.indexOf('<');
  while (at >= 0 && at < body.length) {
    const char = body[at + 1];
    if (char === '/' || char === '?' || char === '!') {
      at = body.indexOf('<', at + 1);
      continue;
    }
    let nameEnd = at + 1;
    while (nameEnd < body.length && !isNameEnd(body[nameEnd])) nameEnd++;
    const name = body.slice(at + 1, nameEnd);
    const element = elementAt(body, name, at);
    if (element === null) break;
    if (names.includes(name)) visit(name, element);
    at = body.indexOf('<', element.end);
  }
}

/** The direct children of a body whose names are listed, in document order. */
export function childElements(
  body: string,
  names: readonly string[],
): { name: string; element: XmlElement }[] {
  const children: { name: string; element: XmlElement }[] = [];
  eachChild(body, names, (name, element) => children.push({ name, element }));
  return children;
}

/** An attribute's value, read only in double quotes; null when absent. */
export function attribute(tag: string, name: string): string | null {
  let at = tag.indexOf(` ${name}="`);
  if (at < 0) at = tag.indexOf(`\n${name}="`);
  if (at < 0) return null;
  const start = at + name.length + 3;
  const end = tag.indexOf('"', start);
  return end < 0 ? null : tag.slice(start, end);
}

export function numberAttribute(tag: string, name: string): number | null {
  const text = attribute(tag, name);
  if (text === null || text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

const ENTITIES: Record<string, string> = {
  '&amp;': '&',
  '&lt;': '<',
  '&gt;': '>',
  '&quot;': '"',
  '&#39;': "'",
  '&apos;': "'",
};

/** The five named entities decoded; anything else kept as written. */
export function decodeEntities(text: string): string {
  if (!text.includes('&')) return text;
  let out = '';
  let at = 0;
  for (;;) {
    const amp = text.indexOf('&', at);
    if (amp < 0) return out + text.slice(at);
    const semi = text.indexOf(';', amp);
    const entity = semi < 0 ? '' : text.slice(amp, semi + 1);
    const decoded = ENTITIES[entity];
    out += text.slice(at, amp) + (decoded ?? '&');
    at = decoded === undefined ? amp + 1 : semi + 1;
  }
}
