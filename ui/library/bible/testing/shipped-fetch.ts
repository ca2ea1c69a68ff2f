// Serves "/bible/<id>/<slug>.json" to code under test from the shipped data folder, the way
// the host serves them to a page. `fixtures` stand in for books the build does not ship
// (a translation whose chapters skip verse numbers), keyed by "<id>/<slug>".

import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { vi } from 'vitest';
import type { BibleBookFile } from '../book-file';
import { SHIPPED_BIBLE_DIR } from './shipped-bible';

const BOOK_PATH = /^\/bible\/([a-z0-9]+)\/([a-z0-9]+)\.json$/;

export function serveShippedBible(fixtures: Record<string, BibleBookFile> = {}): string[] {
  const requested: string[] = [];
  vi.stubGlobal('fetch', (url: string) => {
    requested.push(url);
    const match = BOOK_PATH.exec(url);
    if (match === null) return Promise.resolve(new Response('bad path', { status: 400 }));
    const key = `${match[1]}/${match[2]}`;
    const fixture = fixtures[key];
    if (fixture !== undefined) return Promise.resolve(Response.json(fixture));
    const path = resolve(SHIPPED_BIBLE_DIR, `${key}.json`);
    if (!existsSync(path)) return Promise.resolve(new Response('not found', { status: 404 }));
    return Promise.resolve(new Response(readFileSync(path, 'utf8')));
  });
  return requested;
}
