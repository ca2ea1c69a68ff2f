// @vitest-environment jsdom
// The overlay editor as the run deck mounts it — applied-set holder, editor
// state, rail, stage frame, apply bar and dialogs — over the real repositories
// on a migrated SQLite database.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useCallback } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { DEFAULT_THEME_LOOK } from '../../library/themes/theme-look';
import {
  createOverlayFunctions,
  newImageOverlay,
  newTextOverlay,
  overlayDraftKey,
  useAppliedOverlays,
  type OverlayItem,
  type OverlaySet,
} from '../overlays';
import { OverlayApplyBar, overlayApplyStatus } from './overlay-apply-bar';
import { OverlayClearDialog } from './overlay-clear-dialog';
import { reconcileOverlayDraft } from './overlay-draft';
import { OverlayLayersRail } from './overlay-layers-rail';
import { OverlayStageFrame } from './overlay-stage-frame';
import { OverlayUndoToast } from './overlay-undo-toast';
import { useOverlayEditor, type OverlayEditorRole } from './use-overlay-editor';

let t: TestRepositories;
let programId: string;

// jsdom has no ResizeObserver; the kit's slider thumbs measure themselves with one.
window.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

beforeEach(async () => {
  t = openTestRepositories();
  programId = (await t.repos.programs.create({ title: 'Sunday', scheduledOn: null })).id;
  window.sessionStorage.clear();
});
afterEach(() => {
  cleanup();
  t.close();
  vi.restoreAllMocks();
});

function Deck({ role = 'owner' }: { role?: OverlayEditorRole }) {
  const held = useAppliedOverlays(programId, true);
  const { applied, ready } = held;
  const publishApplied = useCallback((set: OverlaySet) => held.publishApplied(set), [held]);
  const editor = useOverlayEditor(programId, role, applied, publishApplied);
  if (!ready) return <p>loading</p>;
  return (
    <div>
      <button type="button" onClick={() => editor.setEditing(!editor.editing)}>
        Overlays
      </button>
      <output data-testid="pending">{editor.pending}</output>
      <OverlayStageFrame editor={editor} look={DEFAULT_THEME_LOOK}>
        <p>Amazing grace</p>
      </OverlayStageFrame>
      {editor.editing ? (
        <>
          <OverlayLayersRail
            editor={editor}
            look={DEFAULT_THEME_LOOK}
            resolveLink={(url) =>
              createOverlayFunctions({ repositories: t.repos }).resolveYouTubeLinkFn({ url })
            }
          />
          <OverlayApplyBar editor={editor} />
        </>
      ) : null}
      <OverlayClearDialog editor={editor} />
      <OverlayUndoToast editor={editor} />
    </div>
  );
}

async function openDeck(role?: OverlayEditorRole) {
  render(
    <RepositoriesProvider repos={t.repos}>
      <Deck role={role} />
    </RepositoriesProvider>,
  );
  await screen.findByRole('button', { name: 'Overlays' });
  fireEvent.click(screen.getByRole('button', { name: 'Overlays' }));
}

async function stored() {
  return t.repos.present.load();
}

function layerRows() {
  return within(screen.getByRole('list', { name: 'Overlay layers' })).queryAllByRole('listitem');
}

function rail() {
  return within(document.querySelector<HTMLElement>('[data-slot="overlay-layers-rail"]')!);
}

async function applyButton() {
  return screen.findByRole<HTMLButtonElement>('button', { name: /^Apply \d+ changes?$/ });
}

/** Stores a set as applied in the live row, as an earlier deck session would have. */
async function storeApplied(items: OverlayItem[], hidden = false) {
  const answer = await createOverlayFunctions({ repositories: t.repos }).saveProgramOverlaysFn({
    programId,
    baseRev: 0,
    hidden,
    items,
  });
  if (!('ok' in answer)) throw new Error(answer.error);
  return answer.set;
}

describe('overlay editor', () => {
  it('adds a text item, edits it and applies it to the live row', async () => {
    await openDeck();
    expect(screen.getByText('Draft matches screens')).toBeTruthy();
    expect((await applyButton()).disabled).toBe(true);

    fireEvent.click(rail().getByRole('button', { name: 'Text' }));
    expect(layerRows()).toHaveLength(1);
    expect(screen.getByText('1 of 12 · top is front')).toBeTruthy();
    const text = screen.getByLabelText('Text');
    fireEvent.change(text, { target: { value: 'Welcome\u202e home\nsecond line' } });
    fireEvent.click(within(screen.getByRole('group', { name: 'Plate' })).getByText('shadow'));
    fireEvent.keyDown(screen.getByRole('slider', { name: 'Size · 56px' }), { key: 'End' });
    expect(screen.getByTestId('pending').textContent).toBe('1');
    expect(screen.getByText('1 unapplied change. Screens unchanged until you apply.')).toBeTruthy();

    fireEvent.click(await applyButton());
    await waitFor(async () => expect((await stored()).overlaysRev).toBe(1));
    const live = await stored();
    expect(live.programId).toBe(programId);
    expect(live.overlays).toHaveLength(1);
    expect(live.overlays[0]).toMatchObject({
      type: 'text',
      text: 'Welcome home\nsecond line',
      plate: 'shadow',
      shadow: true,
      size: 120,
    });
    await screen.findByText('Draft matches screens');
    expect(screen.getByText('Overlays updated on screens')).toBeTruthy();
    // The applied set is also the session copy, so a reload starts from it.
    const session = JSON.parse(window.sessionStorage.getItem(overlayDraftKey(programId))!) as {
      rev: number;
    };
    expect(session.rev).toBe(1);
  });

  it('needs a YouTube link before applying, and resolves one', async () => {
    await openDeck();
    fireEvent.click(rail().getByRole('button', { name: 'YouTube' }));
    expect(screen.getByText('Paste a YouTube link before applying.')).toBeTruthy();
    expect((await applyButton()).disabled).toBe(true);
    expect(screen.getByText('No video yet')).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByLabelText('YouTube link'));
    // One per set: the YouTube button closes, the others stay open.
    expect(rail().getByRole<HTMLButtonElement>('button', { name: 'YouTube' }).disabled).toBe(true);
    expect(rail().getByRole<HTMLButtonElement>('button', { name: 'Text' }).disabled).toBe(false);
    expect(screen.getByText('One YouTube overlay per set.')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Use' }));
    expect(await screen.findByText('Paste a YouTube link')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('YouTube link'), {
      target: { value: 'https://youtu.be/dQw4w9WgXcQ?t=30' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Use' }));
    expect(await screen.findByText('Video ID · dQw4w9WgXcQ')).toBeTruthy();
    expect(screen.getByLabelText<HTMLInputElement>('YouTube link').value).toBe('');
    fireEvent.change(screen.getByLabelText('Start at (seconds)'), { target: { value: '99999' } });
    fireEvent.click(await applyButton());
    await waitFor(async () => expect((await stored()).overlays).toHaveLength(1));
    expect((await stored()).overlays[0]).toMatchObject({
      type: 'youtube',
      videoId: 'dQw4w9WgXcQ',
      start: 43200,
    });
  });

  it('adds an image from the media library', async () => {
    t.files.add('pictures/logo.png');
    const logo = await t.repos.media.create({
      title: 'Church logo',
      kind: 'image',
      relativePath: 'pictures/logo.png',
      mimeType: 'image/png',
    });
    await t.repos.media.create({
      title: 'Walk-in loop',
      kind: 'video',
      relativePath: 'videos/loop.mp4',
      mimeType: 'video/mp4',
    });
    await openDeck();
    fireEvent.click(rail().getByRole('button', { name: 'Image' }));
    const dialog = await screen.findByRole('dialog', { name: 'Add image overlay' });
    await screen.findByRole('button', { name: 'Church logo' });
    expect(within(dialog).queryByRole('button', { name: 'Walk-in loop' })).toBeNull();
    fireEvent.change(within(dialog).getByLabelText('Search media'), {
      target: { value: '  zzz ' },
    });
    expect(within(dialog).queryByRole('button', { name: 'Church logo' })).toBeNull();
    fireEvent.change(within(dialog).getByLabelText('Search media'), { target: { value: ' LOGO' } });
    const add = within(dialog).getByRole<HTMLButtonElement>('button', { name: 'Add to draft' });
    expect(add.disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Church logo' }));
    fireEvent.click(add);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(layerRows()[0]!.textContent).toContain('Church logo');

    fireEvent.click(await applyButton());
    await waitFor(async () => expect((await stored()).overlays).toHaveLength(1));
    const image = (await stored()).overlays[0]!;
    expect(image).toMatchObject({ type: 'image', image: { mediaId: logo.id, fit: 'contain' } });
    await screen.findByText('Draft matches screens');
    // Images have no inspector: they are placed on the stage only.
    fireEvent.click(within(layerRows()[0]!).getByRole('button', { name: 'Church logo' }));
    expect(document.querySelector('[data-slot="text-overlay-inspector"]')).toBeNull();
    expect(document.querySelector('[data-slot="youtube-overlay-inspector"]')).toBeNull();
  });

  it('hides and shows the applied set without a new revision, and a first set is shown', async () => {
    // An empty hidden set, as left by a hide before anything was applied.
    await storeApplied([], true);
    await openDeck();
    await screen.findByText('Hidden on screens', {
      selector: '[data-slot="overlay-apply-status"]',
    });
    fireEvent.click(rail().getByRole('button', { name: 'Text' }));
    expect(screen.getByText('Hidden on screens · 1 unapplied change')).toBeTruthy();
    fireEvent.click(await applyButton());
    await waitFor(async () => expect((await stored()).overlaysRev).toBe(2));
    expect((await stored()).overlaysHidden).toBe(false);

    fireEvent.click(await screen.findByRole('button', { name: 'Hide on screens' }));
    await screen.findByRole('button', { name: 'Show on screens' });
    expect(await stored()).toMatchObject({ overlaysHidden: true, overlaysRev: 2 });
    expect(screen.getByTestId('pending').textContent).toBe('0');
    fireEvent.click(screen.getByRole('button', { name: 'Show on screens' }));
    await screen.findByRole('button', { name: 'Hide on screens' });
    expect(await stored()).toMatchObject({ overlaysHidden: false, overlaysRev: 2 });
  });

  it('reverts, clears and counts layer changes; undo puts the earlier set back', async () => {
    const first = newTextOverlay(0);
    await storeApplied([first]);
    await openDeck();
    await waitFor(() => expect(layerRows()).toHaveLength(1));
    const row = () => layerRows()[0]!;

    fireEvent.click(within(row()).getByRole('button', { name: 'Hide' }));
    fireEvent.click(within(row()).getByRole('button', { name: 'Lock' }));
    expect(screen.getByTestId('pending').textContent).toBe('1');
    fireEvent.click(rail().getByRole('button', { name: 'Text' }));
    expect(screen.getByTestId('pending').textContent).toBe('2');
    // Front first: the new item heads the list.
    expect(layerRows()[0]!.textContent).toContain('Text 2');
    fireEvent.click(screen.getByRole('button', { name: 'Revert' }));
    expect(screen.getByTestId('pending').textContent).toBe('0');
    expect(layerRows()).toHaveLength(1);

    fireEvent.click(screen.getByRole('button', { name: 'Clear all' }));
    const dialog = await screen.findByRole('dialog', { name: 'Clear all draft overlays?' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(layerRows()).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: 'Clear all' }));
    fireEvent.click(
      within(await screen.findByRole('dialog')).getByRole('button', { name: 'Clear all' }),
    );
    expect(layerRows()).toHaveLength(0);
    expect(screen.getByTestId('pending').textContent).toBe('1');
    // The screens still have the applied item.
    expect((await stored()).overlays).toHaveLength(1);

    fireEvent.click(await applyButton());
    await waitFor(async () => expect((await stored()).overlays).toHaveLength(0));
    fireEvent.click(await screen.findByRole('button', { name: 'Undo' }));
    await waitFor(async () => expect((await stored()).overlays).toHaveLength(1));
    expect((await stored()).overlays[0]!.id).toBe(first.id);
    await waitFor(() => expect(layerRows()).toHaveLength(1));
    expect(screen.queryByText('Overlays updated on screens')).toBeNull();
  });

  it('closes every add button at 12 items', async () => {
    await storeApplied(Array.from({ length: 12 }, (_, n) => newTextOverlay(n)));
    await openDeck();
    await screen.findByText('12 of 12 overlays. Delete one to add another.');
    for (const name of ['Text', 'Image', 'YouTube']) {
      expect(rail().getByRole<HTMLButtonElement>('button', { name }).disabled).toBe(true);
    }
  });

  it('shows a refused save as the apply error and keeps the draft', async () => {
    await openDeck();
    fireEvent.click(rail().getByRole('button', { name: 'Text' }));
    fireEvent.change(screen.getByLabelText('Text'), { target: { value: '   ' } });
    fireEvent.click(await applyButton());
    expect((await screen.findByRole('alert')).textContent).toBe('Invalid overlay set');
    expect(layerRows()).toHaveLength(1);
    expect((await stored()).overlaysRev).toBe(0);
  });

  it('applies with Ctrl+Enter and leaves with Escape, with nothing selected', async () => {
    await openDeck();
    fireEvent.click(rail().getByRole('button', { name: 'Text' }));
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    await waitFor(async () => expect((await stored()).overlaysRev).toBe(1));
    // The new item is selected: its inspector is open.
    expect(screen.getByLabelText('Text')).toBeTruthy();
    // Escape while typing in it leaves the editor alone.
    fireEvent.keyDown(screen.getByLabelText('Text'), { key: 'Escape' });
    expect(document.querySelector('[data-slot="overlay-layers-rail"]')).not.toBeNull();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(document.querySelector('[data-slot="overlay-layers-rail"]')).toBeNull();
    expect(
      document.querySelector('[data-slot="overlay-stage-frame"]')!.getAttribute('data-editing'),
    ).toBe('false');
    // Back in the editor the item is still there, no longer selected.
    fireEvent.click(screen.getByRole('button', { name: 'Overlays' }));
    expect(layerRows()).toHaveLength(1);
    expect(screen.queryByLabelText('Text')).toBeNull();
  });

  it('restores an unapplied session draft once after a reload', async () => {
    const applied = await storeApplied([newTextOverlay(0)]);
    const extra = newTextOverlay(1);
    window.sessionStorage.setItem(
      overlayDraftKey(programId),
      JSON.stringify({ ...applied, items: [...applied.items, extra] }),
    );
    await openDeck();
    await waitFor(() => expect(layerRows()).toHaveLength(2));
    expect(screen.getByTestId('pending').textContent).toBe('1');
  });

  it('draws the draft with handles only on an unlocked selection, and lets locked items be', async () => {
    const locked = { ...newTextOverlay(0), locked: true };
    await storeApplied([locked]);
    await openDeck();
    const frame = () => document.querySelector<HTMLElement>('[data-slot="overlay-stage-frame"]')!;
    await screen.findByText('Draft · not on screens');
    expect(screen.getByText('Lyrics · not selectable')).toBeTruthy();
    const item = () => frame().querySelector<HTMLElement>(`[data-item-id="${locked.id}"]`)!;
    fireEvent.pointerDown(item(), { button: 0, pointerId: 1 });
    expect(document.querySelectorAll('[data-slot="overlay-resize-handle"]')).toHaveLength(0);
    // Picked from the layer list instead: still no handles while locked.
    fireEvent.click(within(layerRows()[0]!).getByRole('button', { name: 'Text 1' }));
    expect(document.querySelectorAll('[data-slot="overlay-resize-handle"]')).toHaveLength(0);
    fireEvent.click(within(layerRows()[0]!).getByRole('button', { name: 'Unlock' }));
    expect(
      [...document.querySelectorAll('[data-slot="overlay-resize-handle"]')].map((h) =>
        h.getAttribute('data-handle'),
      ),
    ).toEqual(['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w']);
  });

  it('does nothing for a role that cannot edit', async () => {
    await openDeck('viewer');
    expect(document.querySelector('[data-slot="overlay-apply-bar"]')).toBeNull();
    expect(
      document.querySelector('[data-slot="overlay-stage-frame"]')!.getAttribute('data-editing'),
    ).toBe('false');
  });
});

describe('overlayApplyStatus', () => {
  it.each([
    [{ pending: 0, hidden: false, youTubeMissing: true }, 'Paste a YouTube link before applying.'],
    [
      { pending: 2, hidden: true, youTubeMissing: false },
      'Hidden on screens · 2 unapplied changes',
    ],
    [{ pending: 0, hidden: true, youTubeMissing: false }, 'Hidden on screens'],
    [{ pending: 0, hidden: false, youTubeMissing: false }, 'Draft matches screens'],
    [
      { pending: 3, hidden: false, youTubeMissing: false },
      '3 unapplied changes. Screens unchanged until you apply.',
    ],
  ])('%o', (state, expected) => {
    expect(overlayApplyStatus(state)).toBe(expected);
  });
});

describe('reconcileOverlayDraft', () => {
  const program = '6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b';
  const a = newTextOverlay(0);
  const b = newTextOverlay(1);
  const set = (rev: number, items: OverlayItem[], hidden = false) => ({
    rev,
    hidden,
    programId: program,
    items,
  });

  it('keeps unapplied edits across a new revision, taking its flags', () => {
    const result = reconcileOverlayDraft({
      draft: set(1, [a, b]),
      applied: set(2, [a], true),
      previousApplied: set(1, [a]),
      session: null,
      restoredRev: null,
    });
    expect(result.draft).toEqual(set(2, [a, b], true));
  });

  it('uses a session draft of the same revision only once', () => {
    const input = {
      draft: set(3, [a]),
      applied: set(3, [a]),
      previousApplied: null,
      session: set(3, [a, b]),
    };
    const first = reconcileOverlayDraft({ ...input, restoredRev: null });
    expect(first).toEqual({ draft: set(3, [a, b]), restoredRev: 3 });
    const again = reconcileOverlayDraft({ ...input, restoredRev: 3 });
    expect(again.draft).toEqual(set(3, [a]));
    const stale = reconcileOverlayDraft({ ...input, session: set(2, [a, b]), restoredRev: null });
    expect(stale).toEqual({ draft: set(3, [a]), restoredRev: null });
  });

  it('follows the applied set otherwise', () => {
    const image = newImageOverlay(
      {
        mediaId: crypto.randomUUID(),
        title: 'Logo',
        src: 'https://example.org/a.png',
        path: 'a.png',
      },
      0,
    );
    const result = reconcileOverlayDraft({
      draft: set(1, [image]),
      applied: set(2, [{ ...image, image: { ...image.image, src: 'https://example.org/b.png' } }]),
      previousApplied: set(1, [image]),
      session: null,
      restoredRev: null,
    });
    expect(result.draft.rev).toBe(2);
    expect(result.draft.items[0]).toMatchObject({ image: { src: 'https://example.org/b.png' } });
  });
});
