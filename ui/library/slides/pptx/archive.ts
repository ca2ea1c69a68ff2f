// The .pptx archive: bounded before anything is inflated. The file, each
// entry and all entries together have caps on their declared sizes, and an
// entry that inflates past its declared size is refused, so a zip bomb never
// exhausts the reader's memory. Parts are then found by path and through
// their relationships.
import { Unzip, UnzipInflate, unzipSync, type UnzipFileInfo } from 'fflate';
import { allElements, attribute } from './xml-scan';
import {
  PPTX_MAX_PART_BYTES,
  PPTX_MAX_PICTURE_BYTES,
  PPTX_MAX_TOTAL_BYTES,
  PPTX_TOO_LARGE,
} from './pptx-model';

/** Wanted entries by their lower-case path. */
export type Entries = Map<string, Uint8Array>;

/** Compressed bytes handed to the inflater at a time: at deflate's best ratio about 16 MiB out. */
const INFLATE_STEP = 16 * 1024;

/**
 * The archive's wanted entries. The central directory is read first (nothing
 * inflated) to refuse declared sizes over the caps; then each wanted entry is
 * inflated in small steps and refused as soon as it passes its declared size,
 * so an entry that lies about its size cannot grow past it either.
 */
export function openArchive(bytes: Uint8Array): Entries {
  const declared = new Map<string, number>();
  let total = 0;
  let tooLarge = false;
  const wanted = (info: UnzipFileInfo): boolean => {
    const name = info.name.toLowerCase();
    const isPicture = name.startsWith('ppt/media/');
    const isPart = name.endsWith('.xml') || name.endsWith('.rels');
    if (!isPicture && !isPart) return false;
    if (isPicture && info.originalSize > PPTX_MAX_PICTURE_BYTES) return false;
    if (isPart && info.originalSize > PPTX_MAX_PART_BYTES) tooLarge = true;
    total += info.originalSize;
    if (total > PPTX_MAX_TOTAL_BYTES) tooLarge = true;
    if (!declared.has(info.name)) declared.set(info.name, info.originalSize);
    return false;
  };
  unzipSync(bytes, { filter: wanted });
  if (tooLarge) throw new Error(PPTX_TOO_LARGE);

  const entries: Entries = new Map();
  let overflow = false;
  const unzip = new Unzip();
  unzip.register(UnzipInflate);
  unzip.onfile = (file) => {
    const limit = declared.get(file.name);
    const name = file.name.toLowerCase();
    if (limit === undefined || entries.has(name)) return;
    // The declared size is known and capped, so the entry is inflated straight
    // into one buffer of that size: no list of chunks, no second copy.
    const whole = new Uint8Array(limit);
    let size = 0;
    let failed = false;
    file.ondata = (error, data, final) => {
      if (failed || overflow) return;
      if (error !== null) {
        failed = true; // an unreadable entry is left out
        return;
      }
      if (size + data.length > limit) {
        overflow = true;
        return;
      }
      whole.set(data, size);
      size += data.length;
      if (final) entries.set(name, size === limit ? whole : whole.subarray(0, size));
    };
    file.start();
  };
  for (let at = 0; at < bytes.length && !overflow; at += INFLATE_STEP)
    unzip.push(bytes.subarray(at, at + INFLATE_STEP), at + INFLATE_STEP >= bytes.length);
  if (overflow) throw new Error(PPTX_TOO_LARGE);
  return entries;
}

const decoder = new TextDecoder();

/** A part's text, or null when the archive lacks it. */
export function partText(entries: Entries, name: string): string | null {
  const data = entries.get(name.toLowerCase());
  return data === undefined ? null : decoder.decode(data);
}

/** A relationship target against the part's folder: "/" from the root, "." and ".." resolved. */
export function resolvePath(folder: string, target: string): string {
  const parts = target.startsWith('/') ? [] : folder.split('/');
  for (const part of target.split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  return parts.join('/').toLowerCase();
}

/** Relationship ids to archive paths, resolved against the part's folder. */
function relationships(entries: Entries, partPath: string): Map<string, string> {
  const slash = partPath.lastIndexOf('/');
  const folder = partPath.slice(0, slash);
  const rels = partText(entries, `${folder}/_rels/${partPath.slice(slash + 1)}.rels`) ?? '';
  const map = new Map<string, string>();
  for (const rel of allElements(rels, 'Relationship')) {
    const idAt = rel.tag.indexOf(' Id="');
    const targetAt = rel.tag.indexOf(' Target="');
    const id = attribute(rel.tag, 'Id');
    const target = attribute(rel.tag, 'Target');
    if (id === null || target === null || idAt < 0 || targetAt < idAt) continue;
    map.set(id, resolvePath(folder, target.replaceAll('\\', '/')));
  }
  return map;
}

/** An XML part with its relationships. */
export interface Part {
  path: string;
  xml: string;
  rels: Map<string, string>;
}

export function readPart(entries: Entries, path: string | undefined): Part | null {
  const xml = path === undefined ? null : partText(entries, path);
  return path === undefined || xml === null
    ? null
    : { path, xml, rels: relationships(entries, path) };
}

/** The relationship target of a part in that folder, as an archive path. */
export function relatedPath(rels: Map<string, string>, folder: string): string | undefined {
  return [...rels.values()].find(
    (target) => target.includes(`/${folder}/`) && target.endsWith('.xml'),
  );
}
