import { describe, expect, it } from 'vitest';
import { parseMediaSource } from './media-source';

const long = (length: number) => {
  const head = 'https://cdn.example.org/';
  return head + 'a'.repeat(length - head.length);
};

describe('parseMediaSource', () => {
  it.each([
    ['https on any host', 'https://cdn.example.org/slide.png'],
    ['http on localhost with a port', 'http://localhost:17891/asset/%2Fdata%2Fmedia%2Fa.png'],
    ['http on 127.0.0.1', 'http://127.0.0.1:17891/asset/x.jpg'],
    ['http on the shell media host', 'http://asset.localhost/%2Fdata%2Fmedia%2Fa.png'],
    ['https on the shell media host', 'https://asset.localhost/a.png'],
    ['the asset scheme', 'asset://localhost/%2Fdata%2Fmedia%2Fa.png'],
    ['host names in capitals', 'http://LocalHost:5173/a.png'],
    ['exactly 2048 characters', long(2048)],
  ])('accepts %s as sent', (_name, source) => {
    expect(parseMediaSource(source)).toBe(source);
  });

  it.each([
    ['no source', undefined],
    ['null', null],
    ['the empty text', ''],
    ['a number', 42],
    ['an object', { src: 'https://a.example/x.png' }],
  ])('reads %s as a slide without a source', (_name, value) => {
    expect(parseMediaSource(value)).toBe('');
  });

  it.each([
    ['2049 characters', long(2049)],
    ['http on a LAN host', 'http://192.168.1.20/slide.png'],
    ['http on a public host', 'http://cdn.example.org/slide.png'],
    ['http on a host that only starts like localhost', 'http://localhost.example.org/a.png'],
    ['a relative path', '/asset/a.png'],
    ['a bare file name', 'slide.png'],
    ['the file scheme', 'file:///etc/passwd'],
    ['a script address', 'javascript:alert(1)'],
    ['a data address', 'data:image/png;base64,AAAA'],
    ['a blob address', 'blob:http://localhost:17891/0d9e'],
    ['text that is no address', 'https://'],
  ])('refuses %s', (_name, source) => {
    expect(parseMediaSource(source)).toBeNull();
  });
});
