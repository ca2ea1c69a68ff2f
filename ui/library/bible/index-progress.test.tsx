// @vitest-environment jsdom
// The build note over a real index build: the shipped KJV and ASV into a real SQLite
// database made by the shipped migrations, the ASV's files held back until the test lets
// them through, so the half-way point can be read.

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { openMigratedDatabase } from '../../core/db/testing/sqlite-database';
import { BIBLE_BOOKS } from './books';
import { BibleIndexProgressNote, INDEX_PROGRESS_LABEL } from './index-progress';
import { createBibleTextIndex } from './search';
import { SHIPPED_BIBLE_DIR } from './testing/shipped-bible';
import { pageIndexBuilder } from './testing/page-index-build';

const db = openMigratedDatabase();
afterEach(() => {
  cleanup();
  db.close();
});

it('shows how far the build has come while it runs, and nothing once it ended', async () => {
  let letAsvThrough = () => {};
  const asvHeld = new Promise<void>((done) => (letAsvThrough = done));
  const index = createBibleTextIndex({
    database: () => Promise.resolve(db.database),
    build: pageIndexBuilder(
      () => Promise.resolve(db.database),
      async (translation, slug) => {
        if (translation === 'asv') await asvHeld;
        return readFileSync(resolve(SHIPPED_BIBLE_DIR, translation, `${slug}.json`), 'utf8');
      },
    ),
    translations: ['kjv', 'asv'],
  });
  render(<BibleIndexProgressNote source={index} />);
  expect(screen.queryByRole('status')).toBeNull();

  const searching = index.search('so loved the world', 'asv');
  await waitFor(() =>
    expect(screen.getByRole('status').textContent).toBe(`${INDEX_PROGRESS_LABEL}… 50%`),
  );
  const bar = screen.getByRole('progressbar', { name: INDEX_PROGRESS_LABEL });
  expect(bar.getAttribute('value')).toBe(String(BIBLE_BOOKS.length));
  expect(bar.getAttribute('max')).toBe(String(2 * BIBLE_BOOKS.length));

  letAsvThrough();
  expect((await searching).hits.map((hit) => hit.reference)).toEqual(['John 3:16']);
  await waitFor(() => expect(screen.queryByRole('status')).toBeNull());
}, 60_000);
