// The committed seed inputs of the UI's fuzz targets (fuzz/corpus/<target>/ at
// the repository's top), one text per file.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { FuzzTarget } from './properties';

export const CORPUS_ROOT = resolve(__dirname, '../../fuzz/corpus');

export function corpusTexts(target: FuzzTarget): { name: string; text: string }[] {
  const folder = join(CORPUS_ROOT, target);
  return readdirSync(folder)
    .sort()
    .map((name) => ({ name, text: readFileSync(join(folder, name), 'utf8') }));
}
