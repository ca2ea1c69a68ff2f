// @vitest-environment jsdom
// The deck editor inside the app's routes over a real migrated database: a
// picture whose upload answers late, and a stored deck it cannot read.
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import {
  openRoute,
  standInWindowLayout,
  withPageRepositories,
} from '../../../app/testing/page-fixture';
import { rowOf } from '../../../app/repositories/testing/test-repositories';
import type { SlideImageWriter } from '../slide-image-store';
import { textScene } from '../testing/scenes';
import { slideDraftKey } from './slide-draft';

const page = withPageRepositories();

beforeEach(() => {
  window.localStorage.clear();
  standInWindowLayout();
});

const PNG = () => new File([new Uint8Array([137, 80, 78, 71])], 'red.png', { type: 'image/png' });

const items = () => document.querySelectorAll('[data-slot="stage-item"]').length;
const pictures = () => document.querySelectorAll('[data-slot="slide-stage"] img').length;

/** The host's picture store, answering only when the test lets it. */
function heldWriter(write: SlideImageWriter) {
  const waiting: (() => Promise<void>)[] = [];
  const writer: SlideImageWriter = (path, mimeType, data) =>
    new Promise((resolve, reject) => {
      waiting.push(() => write(path, mimeType, data).then(resolve, reject));
    });
  return { writer, waiting };
}

// Each way a picture comes in, started while nothing else has changed.
const ADD_PICTURE: [string, () => void][] = [
  [
    'paste',
    () => {
      const event = new Event('paste', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'clipboardData', { value: { files: [PNG()] } });
      window.dispatchEvent(event);
    },
  ],
  [
    'a drop on the stage',
    () => {
      const stage = document.querySelector('[data-slot="slide-stage"]')!;
      fireEvent.drop(stage, { dataTransfer: { types: ['Files'], files: [PNG()] } });
    },
  ],
  [
    'the picker',
    () => {
      const input = document.querySelector<HTMLInputElement>('[data-slot="slide-image-input"]')!;
      Object.defineProperty(input, 'files', { value: [PNG()], configurable: true });
      fireEvent.change(input);
    },
  ],
];

describe('slide deck editor', () => {
  it.each(ADD_PICTURE)(
    'keeps edits made while a picture added by %s uploads, and undoes them one by one',
    async (_way, addPicture) => {
      const { t } = page;
      const deck = await t.repos.slides.create({ title: 'Welcome', scenes: [textScene('s1')] });
      const held = heldWriter(t.repos.slideImages.write);
      const repos = { ...t.repos, slideImages: { ...t.repos.slideImages, write: held.writer } };
      await openRoute(`/app/slides/${deck.id}`, repos);
      await waitFor(() => expect(items()).toBe(1));

      addPicture();
      await waitFor(() => expect(held.waiting).toHaveLength(1));
      // While the picture is on its way: a new text item and a new title.
      fireEvent.click(screen.getByRole('button', { name: 'Text' }));
      fireEvent.change(screen.getByLabelText('Deck title'), { target: { value: 'Renamed' } });
      expect(items()).toBe(2);

      await act(() => held.waiting[0]!());
      await waitFor(() => expect(pictures()).toBe(1));
      expect(items()).toBe(3);
      expect(screen.getByLabelText<HTMLInputElement>('Deck title').value).toBe('Renamed');

      // Three steps: the picture, the title, the text, in that order back.
      const undo = screen.getByRole('button', { name: 'Undo (Ctrl+Z)' });
      const seen: [number, string][] = [];
      for (let step = 0; step < 3; step++) {
        fireEvent.click(undo);
        seen.push([items(), screen.getByLabelText<HTMLInputElement>('Deck title').value]);
      }
      expect(seen).toEqual([
        [2, 'Renamed'],
        [2, 'Welcome'],
        [1, 'Welcome'],
      ]);
      expect(undo).toHaveProperty('disabled', true);
    },
  );

  it('puts a late picture on the slide it was meant for after the operator moved on', async () => {
    const { t } = page;
    const deck = await t.repos.slides.create({
      title: 'Two',
      scenes: [textScene('s1'), textScene('s2', 'Second')],
    });
    const held = heldWriter(t.repos.slideImages.write);
    const repos = { ...t.repos, slideImages: { ...t.repos.slideImages, write: held.writer } };
    await openRoute(`/app/slides/${deck.id}`, repos);
    await waitFor(() => expect(items()).toBe(1));

    ADD_PICTURE[0]![1]();
    await waitFor(() => expect(held.waiting).toHaveLength(1));
    fireEvent.click(screen.getByRole('button', { name: 'Slide 2' }));
    await act(() => held.waiting[0]!());
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Unsaved changes'));

    // Still on the second slide, which has its one text; the first has the picture.
    expect(items()).toBe(1);
    fireEvent.click(screen.getByRole('button', { name: 'Slide 1' }));
    expect(items()).toBe(2);
  });
});

/** What the deck's draft holds, or null. */
function draftScenes(deckId: string): { id: string; elements: { x: number }[] }[] | null {
  const stored = window.localStorage.getItem(slideDraftKey(deckId));
  return stored === null
    ? null
    : (JSON.parse((JSON.parse(stored) as { scenesJson: string }).scenesJson) as {
        id: string;
        elements: { x: number }[];
      }[]);
}

describe('the picture a replace was meant for', () => {
  // Each way a "Replace" or "Upload image" pick can end without a picture.
  const ENDED: [string, (input: HTMLInputElement) => void][] = [
    ['the chooser closed', (input) => input.dispatchEvent(new Event('cancel'))],
    [
      'a file of a refused type',
      (input) => {
        Object.defineProperty(input, 'files', {
          value: [new File(['x'], 'notes.txt', { type: 'text/plain' })],
          configurable: true,
        });
        fireEvent.change(input);
      },
    ],
  ];

  it.each(ENDED)(
    'after %s, a pasted picture is added as an item, not made the background',
    async (_way, end) => {
      const { t } = page;
      const deck = await t.repos.slides.create({ title: 'Paste', scenes: [textScene('s1')] });
      await openRoute(`/app/slides/${deck.id}`, t.repos);
      await waitFor(() => expect(items()).toBe(1));
      const input = document.querySelector<HTMLInputElement>('[data-slot="slide-image-input"]')!;
      input.click = () => undefined;
      fireEvent.click(screen.getByRole('button', { name: 'Upload image' }));
      end(input);

      ADD_PICTURE[0]![1]();
      await waitFor(() => expect(pictures()).toBe(1));
      expect(items()).toBe(2);
      expect(screen.getByRole('button', { name: 'Upload image' })).toBeTruthy();
    },
  );
});

describe('the draft of unsaved work', () => {
  it('arrow-key nudges write the draft', async () => {
    const { t } = page;
    const deck = await t.repos.slides.create({ title: 'Nudge', scenes: [textScene('s1')] });
    await openRoute(`/app/slides/${deck.id}`, t.repos);
    await waitFor(() => expect(items()).toBe(1));
    const item = document.querySelector('[data-slot="stage-item"]')!;
    fireEvent.pointerDown(item, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerUp(window, { button: 0, clientX: 10, clientY: 10 });
    expect(draftScenes(deck.id)).toBeNull();

    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowRight', shiftKey: true });
    await waitFor(() => expect(draftScenes(deck.id)?.[0]?.elements[0]?.x).toBe(15.5));
  });

  it('a save keeps the draft of edits made while it ran, and clears a draft it saved', async () => {
    const { t } = page;
    const deck = await t.repos.slides.create({ title: 'Busy', scenes: [textScene('s1')] });
    let release = () => {};
    const slides = {
      ...t.repos.slides,
      update: async (...args: Parameters<typeof t.repos.slides.update>) => {
        await new Promise<void>((resolve) => (release = resolve));
        return t.repos.slides.update(...args);
      },
    };
    await openRoute(`/app/slides/${deck.id}`, { ...t.repos, slides });
    await waitFor(() => expect(items()).toBe(1));
    fireEvent.click(screen.getByRole('button', { name: 'Text' }));
    fireEvent.keyDown(window, { key: 'Escape' });
    await waitFor(() => expect(draftScenes(deck.id)?.[0]?.elements).toHaveLength(2));

    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Saving…'));
    // A third item while the second is being saved.
    fireEvent.click(screen.getByRole('button', { name: 'Text' }));
    fireEvent.keyDown(window, { key: 'Escape' });
    await act(() => Promise.resolve(release()));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Saved'));
    const stored = JSON.parse(rowOf(t.db, 'slide_decks', deck.id).scenes as string) as {
      elements: unknown[];
    }[];
    expect(stored[0]?.elements).toHaveLength(2);
    expect(draftScenes(deck.id)?.[0]?.elements).toHaveLength(3);

    // Saving again with nothing edited meanwhile clears it.
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Saving…'));
    await act(() => Promise.resolve(release()));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Saved'));
    expect(draftScenes(deck.id)).toBeNull();
  });
});

describe('a stored deck that cannot be read', () => {
  it('opens as an error, not as a blank deck, and writes nothing', async () => {
    const { t } = page;
    const deck = await t.repos.slides.create({ title: 'Damaged', scenes: [textScene('s1')] });
    // A scene a newer version or a damaged copy wrote: the element type is unknown here.
    const stored = JSON.stringify([
      { ...textScene('s1'), elements: [{ ...textScene('s1').elements[0], type: 'video' }] },
    ]);
    t.db.sqlite.prepare('UPDATE slide_decks SET scenes = ? WHERE id = ?').run(stored, deck.id);
    const before = rowOf(t.db, 'slide_decks', deck.id);
    // A draft newer than the row, which must not stand in for it either.
    const draft = JSON.stringify({
      scenesJson: JSON.stringify([textScene('s1', 'Draft')]),
      savedAt: new Date(Date.now() + 60_000).toISOString(),
    });
    window.localStorage.setItem(slideDraftKey(deck.id), draft);

    await openRoute(`/app/slides/${deck.id}`, t.repos);
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toMatch(/^These slides could not be read/);
    expect(document.querySelector('[data-slot="slide-stage"]')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Save' })).toBeNull();
    expect(screen.getByRole('link', { name: 'Back to slides' })).toBeTruthy();

    fireEvent.keyDown(window, { key: 's', ctrlKey: true });
    expect(rowOf(t.db, 'slide_decks', deck.id)).toEqual(before);
    expect(window.localStorage.getItem(slideDraftKey(deck.id))).toBe(draft);
  });
});
