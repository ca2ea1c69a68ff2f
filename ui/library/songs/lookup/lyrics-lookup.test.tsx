// @vitest-environment jsdom
// The lyrics lookup's checks and the combobox, with a stand-in search whose
// answers the tests release in any order.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LyricsLookup } from './lyrics-lookup';
import {
  isLyricsMatch,
  LYRICS_BUSY_MESSAGE,
  LYRICS_FAILED_MESSAGE,
  LYRICS_OFFLINE_MESSAGE,
  lyricsSearchMessage,
  parseLyricsQuery,
} from './lyrics-search';

const match = (id: number, title: string) => ({
  id,
  title,
  artist: 'Newton',
  album: null,
  lyrics: 'words',
});

afterEach(cleanup);

describe('lyrics search checks', () => {
  it.each([
    [match(1, 'Grace'), true],
    [{ ...match(1, 'Grace'), album: 'Hymns' }, true],
    [{ ...match(1, 'Grace'), id: 1.5 }, false],
    [{ ...match(1, 'Grace'), artist: '  ' }, false],
    [{ ...match(1, 'Grace'), album: 3 }, false],
    [{ ...match(1, 'Grace'), lyrics: undefined }, false],
    ['Grace', false],
  ])('isLyricsMatch(%j) is %s', (value, expected) => {
    expect(isLyricsMatch(value)).toBe(expected);
  });

  it.each([
    ['Lyrics search is busy (rate limit)', LYRICS_BUSY_MESSAGE],
    [new Error('device offline'), LYRICS_OFFLINE_MESSAGE],
    ['Lyrics search is unavailable right now', 'Lyrics search is unavailable right now'],
    [new Error('Artist name is too long'), 'Artist name is too long'],
    ['connection reset', LYRICS_FAILED_MESSAGE],
    [42, LYRICS_FAILED_MESSAGE],
  ])('lyricsSearchMessage(%j)', (failure, message) => {
    expect(lyricsSearchMessage(failure)).toBe(message);
  });

  it('trims the query and refuses a missing title or a long artist', () => {
    expect(parseLyricsQuery({ title: ' grace ', artist: '  ' })).toEqual({
      title: 'grace',
      artist: null,
    });
    expect(() => parseLyricsQuery({ title: '   ' })).toThrow('Enter a song title to search');
    expect(() => parseLyricsQuery({ title: 'g', artist: 'a'.repeat(201) })).toThrow(
      'Artist name is too long',
    );
  });
});

describe('LyricsLookup', () => {
  function lookup() {
    const answers: Array<{ resolve: (value: unknown) => void; reject: (error: unknown) => void }> =
      [];
    const search = vi.fn(
      () => new Promise<unknown>((resolve, reject) => answers.push({ resolve, reject })),
    );
    const onUse = vi.fn();
    const onManual = vi.fn();
    render(<LyricsLookup search={search} onUse={onUse} onManual={onManual} />);
    const box = screen.getByRole('combobox', { name: 'Search songs' });
    const release = async (index: number, value: unknown, fail = false) =>
      act(async () => {
        if (fail) answers[index]!.reject(value);
        else answers[index]!.resolve(value);
        await Promise.resolve();
      });
    return { box, search, onUse, onManual, release };
  }
  const type = (box: HTMLElement, value: string) => fireEvent.change(box, { target: { value } });

  it('never searches fewer than two characters, and Enter searches when nothing is listed', () => {
    const { box, search } = lookup();
    type(box, '  g  ');
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(search).not.toHaveBeenCalled();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Search' }).disabled).toBe(true);
    type(box, ' gr ');
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(search).toHaveBeenCalledWith({ title: 'gr', artist: '' });
    expect(screen.getByRole('list', { name: 'Searching for lyrics' })).toBeTruthy();
  });

  it('ignores a search while one runs, drops malformed results and wraps the arrows', async () => {
    const { box, search, onUse, release } = lookup();
    type(box, 'grace');
    fireEvent.keyDown(box, { key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: 'Search' }));
    expect(search).toHaveBeenCalledOnce();
    await release(0, [match(1, 'One'), { id: 'x' }, match(2, 'Two')]);
    const options = () =>
      screen.getAllByRole('option').map((option) => option.getAttribute('aria-selected'));
    expect(screen.getAllByRole('option')).toHaveLength(2);
    expect(options()).toEqual(['true', 'false']);
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    expect(options()).toEqual(['false', 'true']);
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(options()).toEqual(['true', 'false']);
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(onUse).toHaveBeenCalledWith(match(1, 'One'));
  });

  it('shows a failure with the way on to typing the song in', async () => {
    const { box, onManual, release } = lookup();
    type(box, ' my song ');
    fireEvent.keyDown(box, { key: 'Enter' });
    await release(0, 'Lyrics search is busy', true);
    expect(screen.getByRole('alert').textContent).toBe(LYRICS_BUSY_MESSAGE);
    fireEvent.click(screen.getByRole('button', { name: 'Add song manually' }));
    expect(onManual).toHaveBeenCalledWith('my song');
  });
});
