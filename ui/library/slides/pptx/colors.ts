// Theme colours and fonts, and the colour of a DrawingML fragment.
import { partText, type Entries } from './archive';
import { attribute, firstElement, withoutElements } from './xml-scan';

/** Theme colour names (lower case) to "#rrggbb", aliases included. */
export type Palette = ReadonlyMap<string, string>;

const HEX6 = /^[0-9a-fA-F]{6}$/;

/** A fragment's colour: the first sRGB value, else a theme colour, else a system colour's last value. */
export function colorOf(fragment: string, palette: Palette): string | null {
  const srgb = firstElement(fragment, 'a:srgbClr');
  const value = srgb === null ? null : attribute(srgb.tag, 'val');
  if (value !== null && /^[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$/.test(value))
    return `#${value.slice(-6).toLowerCase()}`;
  const scheme = firstElement(fragment, 'a:schemeClr');
  const name = scheme === null ? null : attribute(scheme.tag, 'val');
  const themed = name === null ? undefined : palette.get(name.toLowerCase());
  if (themed !== undefined) return themed;
  const sys = firstElement(fragment, 'a:sysClr');
  const last = sys === null ? null : attribute(sys.tag, 'lastClr');
  return last !== null && HEX6.test(last) ? `#${last.toLowerCase()}` : null;
}

/** Elements whose colours are not a fill's. */
const NOT_FILLS = ['a:ln', 'a:effectLst', 'a:highlight'] as const;

/** A fill's colour: the first gradient stop, else the fragment's colour, never an outline's. */
export function fillColor(properties: string, palette: Palette): string | null {
  const own = withoutElements(properties, NOT_FILLS);
  const gradient = firstElement(own, 'a:gradFill');
  if (gradient !== null) {
    const stop = firstElement(gradient.body, 'a:gs');
    return stop === null ? null : colorOf(stop.body, palette);
  }
  return colorOf(own, palette);
}

const SCHEME_NAMES = [
  'dk1',
  'lt1',
  'dk2',
  'lt2',
  'accent1',
  'accent2',
  'accent3',
  'accent4',
  'accent5',
  'accent6',
  'hlink',
  'folHlink',
] as const;

/** The usual mapping of the background and text aliases onto the scheme. */
const DEFAULT_COLOR_MAP: Readonly<Record<string, string>> = {
  bg1: 'lt1',
  tx1: 'dk1',
  bg2: 'lt2',
  tx2: 'dk2',
};

export interface Theme {
  colors: ReadonlyMap<string, string>;
  /** Latin typefaces of the heading (major) and body (minor) theme fonts. */
  major: string | null;
  minor: string | null;
}

export function readTheme(entries: Entries): Theme {
  const xml = partText(entries, 'ppt/theme/theme1.xml') ?? '';
  const scheme = firstElement(xml, 'a:clrScheme')?.body ?? '';
  const colors = new Map<string, string>();
  for (const name of SCHEME_NAMES) {
    const element = firstElement(scheme, `a:${name}`);
    const color = element === null ? null : colorOf(element.body, new Map());
    if (color !== null) colors.set(name.toLowerCase(), color);
  }
  const fonts = firstElement(xml, 'a:fontScheme')?.body ?? '';
  const latin = (group: string) => {
    const face = firstElement(firstElement(fonts, group)?.body ?? '', 'a:latin');
    return face === null ? null : attribute(face.tag, 'typeface');
  };
  return { colors, major: latin('a:majorFont'), minor: latin('a:minorFont') };
}

/** The theme's colours with bg1/tx1/bg2/tx2 taken through a master's colour map. */
export function paletteFor(theme: Theme, masterXml: string | null): Palette {
  const palette = new Map(theme.colors);
  const map = masterXml === null ? null : firstElement(masterXml, 'p:clrMap');
  for (const [alias, fallback] of Object.entries(DEFAULT_COLOR_MAP)) {
    const mapped = (map === null ? null : attribute(map.tag, alias)) ?? fallback;
    const color = theme.colors.get(mapped.toLowerCase()) ?? theme.colors.get(fallback);
    if (color !== undefined) palette.set(alias, color);
  }
  return palette;
}
