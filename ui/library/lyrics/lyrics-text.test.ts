import { describe, expect, it } from 'vitest';
import { LYRICS_MAX_CHARS, parseLyrics } from './lyrics-text';

describe('parseLyrics', () => {
  it('turns CR LF into LF, keeps a lone CR and trims', () => {
    expect(parseLyrics('  \r\nLine one\r\nLine\rtwo\r\n\r\n')).toBe('Line one\nLine\rtwo');
  });

  it.each([
    [42, 'Paste the lyrics'],
    [null, 'Paste the lyrics'],
    [undefined, 'Paste the lyrics'],
    ['', 'Lyrics must be 1 to 20,000 characters'],
    [' \r\n \n\t', 'Lyrics must be 1 to 20,000 characters'],
    ['a'.repeat(LYRICS_MAX_CHARS + 1), 'Lyrics must be 1 to 20,000 characters'],
  ])('refuses %j', (value, message) => {
    expect(() => parseLyrics(value)).toThrow(message);
  });

  it('counts UTF-16 units at the limit: an emoji is two', () => {
    const atLimit = 'a'.repeat(LYRICS_MAX_CHARS - 2) + '🙏';
    expect(parseLyrics(atLimit)).toHaveLength(LYRICS_MAX_CHARS);
    expect(() => parseLyrics('a' + atLimit)).toThrow('Lyrics must be 1 to 20,000 characters');
  });

  it('counts CR LF as one unit once converted', () => {
    const text = 'a\r\n'.repeat(6_667) + 'b'; // 20,002 units as typed, 13,335 after conversion
    expect(parseLyrics(text)).toHaveLength(6_667 * 2 + 1);
  });
});
