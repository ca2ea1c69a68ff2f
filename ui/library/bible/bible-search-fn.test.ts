// The search server function over a real index: the shipped Gospel of John in KJV, in a
// real SQLite database made by the shipped migrations.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openJohnSearch, type JohnSearch } from './testing/john-search';

let john: JohnSearch;

beforeAll(() => {
  john = openJohnSearch();
});
afterAll(() => {
  john.close();
});

const references = (result: { hits: { reference: string }[] }) =>
  result.hits.map((hit) => hit.reference);

describe('searchBibleTextFn', () => {
  it('searches the translation it is given, bare or as {data}', async () => {
    const bare = await john.search({ q: 'begotten Son', translation: 'kjv' });
    expect(references(bare)).toEqual(['John 1:18', 'John 3:16', 'John 3:18']);
    expect(await john.search({ data: { q: 'begotten Son', translation: 'kjv' } })).toEqual(bare);
  });

  it('cuts the query to 120 characters and the translation to 12', async () => {
    const padded = await john.search({
      q: `wept${' '.repeat(116)}unfindableword`,
      translation: `kjv${' '.repeat(9)}x`,
    });
    expect(references(padded)).toEqual(['John 11:35', 'John 20:11']);
  });

  it.each([
    ['a value that is not an object', 'Jesus wept'],
    ['a query that is not text', { q: 42, translation: 'kjv' }],
    ['a translation that is not text', { q: 'Jesus wept', translation: ['kjv'] }],
    ['no data', undefined],
  ])('answers no hits for %s', async (_name, input) => {
    expect(await john.search(input)).toEqual({ hits: [] });
  });
});
