import { describe, expect, it } from 'vitest';
import { BIBLE_QUERY_MAX, bibleMatchExpression, keptBibleQuery } from './search-query';

describe('the match expression of a typed query', () => {
  it.each([
    ['one word', 'grace', '"grace"'],
    ['words in any spacing', '  grace \t\n faith  ', '"grace" "faith"'],
    ['typed quotes', '"grace"', '"grace"'],
    ['a quote inside a word', 'gr"ace fa""ith', '"grace" "faith"'],
    ['punctuation kept for the tokenizer', "world, ram's", '"world," "ram\'s"'],
    [
      'nine words',
      'one two three four five six seven eight nine',
      '"one" "two" "three" "four" "five" "six" "seven" "eight"',
    ],
    // Everything FTS5 would read as syntax ends up inside a phrase.
    [
      'query syntax',
      'text:grace OR NEAR(a b) faith* ^x',
      '"text:grace" "OR" "NEAR(a" "b)" "faith*" "^x"',
    ],
    ['only quotes', '"" "', '"" ""'],
  ])('%s', (_case, typed, expression) => {
    expect(bibleMatchExpression(keptBibleQuery(typed))).toBe(expression);
  });
});

describe('the kept query', () => {
  it('is trimmed and cut to 120 characters', () => {
    const long = `  ${'a'.repeat(200)}  `;
    expect(keptBibleQuery(long)).toBe('a'.repeat(BIBLE_QUERY_MAX));
    expect(keptBibleQuery(' x ')).toBe('x');
  });

  it('never ends in half of a character that the cut split', () => {
    const kept = keptBibleQuery(`${'a'.repeat(BIBLE_QUERY_MAX - 1)}😀 more`);
    expect(kept).toBe('a'.repeat(BIBLE_QUERY_MAX - 1));
    const whole = keptBibleQuery(`${'a'.repeat(BIBLE_QUERY_MAX - 2)}😀 more`);
    expect(whole).toBe(`${'a'.repeat(BIBLE_QUERY_MAX - 2)}😀`);
  });
});
