// Pictures in the archive, typed by their first bytes: writers name files
// loosely (one stores JPEG backgrounds as ".png"), and the picture store
// checks the bytes, so the name never decides the type.
import type { Entries } from './archive';
import { attribute, firstElement } from './xml-scan';
import { PPTX_MAX_PICTURE_BYTES, type PptxPicture } from './pptx-model';

const startsWith = (bytes: Uint8Array, signature: readonly number[], at = 0) =>
  bytes.length >= at + signature.length && signature.every((byte, n) => bytes[at + n] === byte);

const ascii = (text: string) => [...text].map((char) => char.charCodeAt(0));

/** The picture type its bytes announce: PNG, JPEG, GIF or WebP; null for anything else. */
export function pictureType(bytes: Uint8Array): string | null {
  if (startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
  if (startsWith(bytes, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (startsWith(bytes, ascii('GIF87a')) || startsWith(bytes, ascii('GIF89a'))) return 'image/gif';
  if (startsWith(bytes, ascii('RIFF')) && startsWith(bytes, ascii('WEBP'), 8)) return 'image/webp';
  return null;
}

const hex = (buffer: ArrayBuffer) =>
  Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

/**
 * The archive's pictures by path, typed and hashed once when the store opens,
 * each made once however many slides use it.
 */
export class PictureStore {
  private readonly made = new Map<string, PptxPicture>();

  private constructor(pictures: readonly PptxPicture[]) {
    for (const picture of pictures) this.made.set(picture.key, picture);
  }

  static async open(entries: Entries): Promise<PictureStore> {
    const pictures: Promise<PptxPicture>[] = [];
    for (const [key, data] of entries) {
      const mime = key.startsWith('ppt/media/') ? pictureType(data) : null;
      if (mime === null || data.length > PPTX_MAX_PICTURE_BYTES) continue;
      pictures.push(
        crypto.subtle.digest('SHA-256', data as BufferSource).then((digest) => ({
          blob: new Blob([data as BlobPart], { type: mime }),
          mime,
          key,
          hash: hex(digest),
        })),
      );
    }
    return new PictureStore(await Promise.all(pictures));
  }

  get(key: string): PptxPicture | null {
    return this.made.get(key) ?? null;
  }

  /** The picture that a `a:blip` inside the fragment names through the part's relationships. */
  fromBlip(rels: Map<string, string>, blipHost: string): PptxPicture | null {
    const blip = firstElement(blipHost, 'a:blip');
    const id = blip === null ? null : attribute(blip.tag, 'r:embed');
    const key = id === null ? undefined : rels.get(id);
    return key === undefined ? null : this.get(key);
  }
}
