import { describe, expect, it } from 'vitest';
import {
  findYouTubeVideoId,
  isYouTubeVideoId,
  parseYouTubeLink,
  parseYouTubeStart,
  youTubeEmbedUrl,
} from './youtube-link';

const ID = 'dQw4w9WgXcQ';

describe('parseYouTubeLink', () => {
  it.each([
    ['a bare id', ` ${ID} `, 0],
    ['a short link with t=1m30s', `https://youtu.be/${ID}?t=1m30s`, 90],
    ['a short link with start', `youtu.be/${ID}?start=12`, 12],
    ['a short link with the id cut at &', `https://youtu.be/${ID}&feature=share`, 0],
    ['a watch link with t=90', `https://www.youtube.com/watch?v=${ID}&t=90`, 90],
    ['a watch link without a scheme', `youtube.com/watch?feature=x&v=${ID}`, 0],
    ['a watch link with start', `https://m.youtube.com/watch?v=${ID}&start=30`, 30],
    ['a mobile watch link in capitals', `HTTPS://WWW.YOUTUBE.COM/watch?v=${ID}`, 0],
    ['a music link', `https://music.youtube.com/watch?v=${ID}&t=2h`, 7200],
    ['a shorts link', `https://www.youtube.com/shorts/${ID}?t=40`, 0],
    ['an embed link with start', `https://www.youtube.com/embed/${ID}?start=75&t=3`, 75],
    ['a live link', `https://www.youtube.com/live/${ID}?si=abc`, 0],
    ['an old /v/ link', `https://youtube.com/v/${ID}/`, 0],
  ])('reads %s', (_label, link, start) => {
    expect(parseYouTubeLink(link)).toEqual({ videoId: ID, start });
  });

  it.each([
    ['empty text', '  '],
    ['another host', `https://vimeo.com/watch?v=${ID}`],
    ['a look-alike host', `https://notyoutube.com/watch?v=${ID}`],
    ['the privacy-enhanced host', `https://www.youtube-nocookie.com/embed/${ID}`],
    ['a short id', 'https://youtu.be/abc'],
    ['a long id', `https://youtu.be/${ID}x`],
    ['an unknown path', `https://www.youtube.com/channel/${ID}`],
    ['a watch link without v', 'https://www.youtube.com/watch?t=5'],
    ['text that is no address', 'http://'],
  ])('refuses %s', (_label, link) => {
    expect(parseYouTubeLink(link)).toBeNull();
  });
});

describe('parseYouTubeStart', () => {
  it.each([
    ['', 0],
    ['90', 90],
    ['2h', 7200],
    ['1h2m3s', 3723],
    ['1M30S', 90],
    ['3s2m', 123],
    ['abc', 0],
    ['99999', 43200],
    ['20h', 43200],
  ])('%j gives %i', (text, seconds) => {
    expect(parseYouTubeStart(text)).toBe(seconds);
  });
});

describe('isYouTubeVideoId', () => {
  it('takes exactly eleven id characters', () => {
    expect(
      [ID, 'a_b-c_d-e_f', 'dQw4w9WgXc', `${ID}Q`, 'dQw4w9WgXc!', 11].map(isYouTubeVideoId),
    ).toEqual([true, true, false, false, false, false]);
  });
});

describe('findYouTubeVideoId', () => {
  it.each([
    [
      'a watch link inside a sentence',
      `watch this: https://www.youtube.com/watch?v=${ID} thanks`,
      ID,
    ],
    ['a watch link whose v comes later', `https://youtube.com/watch?list=PL1&v=${ID}`, ID],
    ['a short link', `youtu.be/${ID}`, ID],
    [
      'an embed link of the privacy-enhanced player',
      `https://www.youtube-nocookie.com/embed/${ID}`,
      ID,
    ],
    [
      'the first of two links',
      `https://youtu.be/abcdefghijk and https://youtu.be/${ID}`,
      'abcdefghijk',
    ],
    ['a bare id', ID, null],
    ['a link of another site', 'https://example.org/watch?v=abcdefghijk', null],
  ])('%s', (_label, text, id) => {
    expect(findYouTubeVideoId(text)).toBe(id);
  });
});

describe('youTubeEmbedUrl', () => {
  it('writes every key in order when all are asked for', () => {
    expect(
      youTubeEmbedUrl(ID, {
        autoplay: true,
        muted: true,
        start: 12.7,
        loop: true,
        controlsHidden: true,
        origin: 'https://quarn.example',
      }),
    ).toBe(
      `https://www.youtube-nocookie.com/embed/${ID}?autoplay=1&mute=1&start=12&loop=1&playlist=${ID}` +
        '&controls=0&rel=0&playsinline=1&modestbranding=1&enablejsapi=1&origin=https%3A%2F%2Fquarn.example',
    );
  });

  it('leaves out autoplay, a zero start, looping and the origin when not asked', () => {
    expect(youTubeEmbedUrl(ID, { start: 0 })).toBe(
      `https://www.youtube-nocookie.com/embed/${ID}?mute=0&controls=1&rel=0&playsinline=1&modestbranding=1&enablejsapi=1`,
    );
  });

  it('escapes the id in the path', () => {
    expect(youTubeEmbedUrl('a/b?c')).toContain('/embed/a%2Fb%3Fc?');
  });
});
