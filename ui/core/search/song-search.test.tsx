// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { clampSearchText, filterSongs } from './song-search';
import { SongSearchField } from './song-search-field';

afterEach(cleanup);

const songs = [
  { title: 'Amazing Grace', artist: 'John Newton', lyrics: 'how sweet the sound' },
  { title: 'Holy, Holy, Holy', artist: null, lyrics: 'Lord God almighty\nearly in the morning' },
  { title: 'Be Thou My Vision', artist: 'Traditional', lyrics: 'O Lord of my heart' },
];

describe('filterSongs', () => {
  it.each<[string, string[]]>([
    ['', ['Amazing Grace', 'Holy, Holy, Holy', 'Be Thou My Vision']],
    ['   ', ['Amazing Grace', 'Holy, Holy, Holy', 'Be Thou My Vision']],
    ['  MORNING ', ['Holy, Holy, Holy']],
    ['newton', ['Amazing Grace']],
    ['lord', ['Holy, Holy, Holy', 'Be Thou My Vision']],
    ['vision', ['Be Thou My Vision']],
    ['trumpet', []],
  ])('%j finds %j', (query, titles) => {
    expect(filterSongs(songs, query).map((song) => song.title)).toEqual(titles);
  });
});

describe('song search field', () => {
  it('keeps the first 80 characters of what is typed', () => {
    expect(clampSearchText('x'.repeat(90))).toHaveLength(80);
    const seen: string[] = [];
    function Field() {
      const [value, setValue] = useState('');
      return (
        <SongSearchField
          id="search"
          value={value}
          onChange={(next) => {
            seen.push(next);
            setValue(next);
          }}
        />
      );
    }
    render(<Field />);
    const input = screen.getByRole('searchbox', { name: 'Search' });
    expect(input.getAttribute('placeholder')).toBe('Title, artist, or lyric line');
    fireEvent.change(input, { target: { value: 'a'.repeat(90) } });
    expect(seen).toEqual(['a'.repeat(80)]);
    expect((input as HTMLInputElement).value).toBe('a'.repeat(80));
  });
});
