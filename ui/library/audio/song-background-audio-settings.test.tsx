// @vitest-environment jsdom
// The background-audio form over the real media repository; the host's
// bytes import is stood in for by a function answering what the host would.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import type { ImportBytesCall } from '../media/import/import-bytes';
import { localAudioSources } from './audio-sources';
import { DEFAULT_BACKGROUND_AUDIO, type BackgroundAudioSettings } from './background-audio';
import { SongBackgroundAudioSettings } from './song-background-audio-settings';

let t: TestRepositories;
let changes: (BackgroundAudioSettings | null)[];
let defaultChanges: boolean[];
let hostAnswer: ImportBytesCall;
let hostCalls: string[];
const notAsked: ImportBytesCall = () => Promise.reject(new Error('not asked'));

beforeEach(() => {
  t = openTestRepositories();
  changes = [];
  defaultChanges = [];
  hostCalls = [];
  hostAnswer = notAsked;
});
afterEach(() => {
  cleanup();
  t.close();
});

function insertAudio(title: string, kind = 'audio'): string {
  const id = crypto.randomUUID();
  t.files.add(`${title}.mp3`);
  t.db.sqlite
    .prepare(
      `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
       VALUES (?, ?, ?, ?, 'audio/mpeg', ?, ?)`,
    )
    .run(id, title, kind, `${title}.mp3`, `2026-01-0${title.length}`, `2026-01-0${title.length}`);
  return id;
}

function Harness({
  initial,
  entry = false,
}: {
  initial: BackgroundAudioSettings | null;
  entry?: boolean;
}) {
  const [value, setValue] = useState(initial);
  const [useDefault, setUseDefault] = useState(entry);
  return (
    <SongBackgroundAudioSettings
      workspaceId="local"
      value={value}
      onChange={(next) => {
        changes.push(next);
        setValue(next);
      }}
      showUseSongDefault={entry}
      useSongDefault={useDefault}
      onUseSongDefaultChange={(next) => {
        defaultChanges.push(next);
        setUseDefault(next);
      }}
      sources={localAudioSources(t.repos.media, (name, bytes, kinds) => {
        hostCalls.push(`${name}:${kinds.join(',')}`);
        return hostAnswer(name, bytes, kinds);
      })}
    />
  );
}

async function show(initial: BackgroundAudioSettings | null, entry = false) {
  render(
    <RepositoriesProvider repos={t.repos}>
      <Harness initial={initial} entry={entry} />
    </RepositoriesProvider>,
  );
  // The one load of the library's audio items.
  await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
}

/** What the file chooser behind "Upload MP3 or M4A" hands the form. */
function pick(file: File) {
  const input = screen.getByTestId<HTMLInputElement>('background-audio-file');
  expect(input.accept).toBe('audio/mpeg,audio/mp4,audio/x-m4a,.mp3,.m4a');
  fireEvent.change(input, { target: { files: [file] } });
}

const playSwitch = () =>
  screen.getByRole('switch', { name: 'Play background audio for this song' });
const field = (name: string) => screen.getByLabelText<HTMLInputElement>(name);
const on = (id: string, patch: Partial<BackgroundAudioSettings> = {}): BackgroundAudioSettings => ({
  ...DEFAULT_BACKGROUND_AUDIO,
  enabled: true,
  mediaId: id,
  ...patch,
});

describe('SongBackgroundAudioSettings', () => {
  it('in a setlist entry on the song default shows only that switch', async () => {
    await show(null, true);
    expect(screen.getByRole('switch', { name: 'Use song library default' })).toBeTruthy();
    expect(
      screen.queryByRole('switch', { name: 'Play background audio for this song' }),
    ).toBeNull();
    fireEvent.click(screen.getByRole('switch', { name: 'Use song library default' }));
    expect(defaultChanges).toEqual([false]);
    expect(playSwitch().getAttribute('aria-checked')).toBe('false');
  });

  it('switches on with the first audio item of the library, and off to no settings', async () => {
    insertAudio('Picture', 'image');
    const older = insertAudio('Old');
    const newest = insertAudio('Newest');
    await show(null);
    expect(screen.queryByLabelText('Volume (%)')).toBeNull();

    fireEvent.click(playSwitch());
    expect(changes.at(-1)).toEqual(on(newest));
    const options = [...screen.getByLabelText<HTMLSelectElement>('From media library').options];
    expect(options.map((option) => option.text)).toEqual(['Choose audio', 'Newest', 'Old']);

    fireEvent.change(screen.getByLabelText('From media library'), { target: { value: older } });
    expect(changes.at(-1)).toEqual(on(older));

    fireEvent.click(playSwitch());
    expect(changes.at(-1)).toBeNull();
  });

  it('keeps the track of settings that were off when switched on again', async () => {
    const kept = insertAudio('Kept');
    insertAudio('Other track');
    await show({ ...DEFAULT_BACKGROUND_AUDIO, mediaId: kept, volume: 0.3 });
    fireEvent.click(playSwitch());
    expect(changes.at(-1)).toEqual(on(kept, { volume: 0.3 }));
  });

  it('switched on with no audio in the library shows on, opens the upload and can be turned off', async () => {
    const chooser: string[] = [];
    await show(null);
    screen
      .getByTestId('background-audio-file')
      .addEventListener('click', () => chooser.push('opened'));
    fireEvent.click(playSwitch());
    expect(changes.at(-1)).toEqual({ ...DEFAULT_BACKGROUND_AUDIO, enabled: true, mediaId: null });
    expect(chooser).toEqual(['opened']);
    expect(playSwitch().getAttribute('aria-checked')).toBe('true');
    expect(screen.getByRole('button', { name: 'Upload MP3 or M4A' })).toBeTruthy();

    fireEvent.click(playSwitch());
    expect(changes.at(-1)).toBeNull();
    expect(playSwitch().getAttribute('aria-checked')).toBe('false');
    // Turning on again with a track to hand does not ask for a file.
    const id = insertAudio('Track');
    cleanup();
    chooser.length = 0;
    await show(null);
    screen
      .getByTestId('background-audio-file')
      .addEventListener('click', () => chooser.push('opened'));
    fireEvent.click(playSwitch());
    expect(changes.at(-1)).toEqual(on(id));
    expect(chooser).toEqual([]);
  });

  it('stored settings on without a track show on, with the details to fix them', async () => {
    await show({ ...DEFAULT_BACKGROUND_AUDIO, enabled: true, mediaId: null });
    expect(playSwitch().getAttribute('aria-checked')).toBe('true');
    expect(screen.getByLabelText('From media library')).toBeTruthy();
  });

  it('edits the details: volume in percent and clamped, seconds as typed, the two switches', async () => {
    const id = insertAudio('Track');
    const stored = on(id) as Partial<BackgroundAudioSettings>;
    delete stored.fadeOutSec;
    await show(stored as BackgroundAudioSettings);
    expect(field('Volume (%)').value).toBe('85');
    expect(field('Fade out (sec)').value).toBe('2');

    fireEvent.change(field('Volume (%)'), { target: { value: '150' } });
    expect(changes.at(-1)?.volume).toBe(1);
    fireEvent.change(field('Volume (%)'), { target: { value: '40' } });
    expect(changes.at(-1)?.volume).toBe(0.4);
    // Out-of-range seconds are kept: the owner's save refuses them.
    fireEvent.change(field('Fade in (sec)'), { target: { value: '45' } });
    expect(changes.at(-1)?.fadeInSec).toBe(45);
    fireEvent.change(field('Start offset (sec)'), { target: { value: '12.5' } });
    fireEvent.change(field('Fade out (sec)'), { target: { value: '3' } });
    fireEvent.click(screen.getByRole('switch', { name: 'Loop' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Continue across slides in this song' }));
    expect(changes.at(-1)).toEqual(
      on(id, {
        volume: 0.4,
        fadeInSec: 45,
        startOffsetSec: 12.5,
        fadeOutSec: 3,
        loop: true,
        continueAcrossSlides: false,
      }),
    );
  });

  it('uploads a track: a new library item, first in the list and chosen', async () => {
    const existing = insertAudio('Existing');
    t.files.add('u1/Walk in.m4a');
    hostAnswer = () =>
      Promise.resolve({
        relativePath: 'u1/Walk in.m4a',
        fileName: 'Walk in.m4a',
        mimeType: 'audio/mp4',
      });
    await show(on(existing));

    pick(new File(['m4a'], 'Walk in.m4a'));
    await waitFor(() => expect(changes).toHaveLength(1));
    const [created] = await t.repos.media.list();
    expect(created).toMatchObject({ title: 'Walk in', kind: 'audio' });
    expect(changes[0]).toEqual(on(created!.id));
    const options = [...screen.getByLabelText<HTMLSelectElement>('From media library').options];
    expect(options.map((option) => option.text)).toEqual(['Choose audio', 'Walk in', 'Existing']);
    expect(hostCalls).toEqual(['Walk in.m4a:audio']);
  });

  it.each<[string, File, ImportBytesCall, string, number]>([
    // A refused type never reaches the host, so nothing is copied.
    ['a picture', new File(['png'], 'p.png'), notAsked, 'Use an MP3 or M4A file', 0],
    ['a file without extension', new File(['x'], 'track'), notAsked, 'Use an MP3 or M4A file', 0],
    [
      'a host refusal',
      new File(['x'], 'a.mp3'),
      () => Promise.reject('File is too large. The limit is 512 MB.'),
      'File is too large. The limit is 512 MB.',
      1,
    ],
    [
      'a failure without a text',
      new File(['x'], 'a.mp3'),
      () => Promise.reject(new Error('')),
      'Unable to upload audio',
      1,
    ],
  ])(
    'shows an upload of %s failing, and changes nothing',
    async (_case, file, answer, message, asked) => {
      const id = insertAudio('Track');
      hostAnswer = answer;
      await show(on(id));
      pick(file);
      expect((await screen.findByRole('alert')).textContent).toBe(message);
      expect(changes).toEqual([]);
      expect(hostCalls).toHaveLength(asked);
      expect(await t.repos.media.list()).toHaveLength(1);
    },
  );
});
