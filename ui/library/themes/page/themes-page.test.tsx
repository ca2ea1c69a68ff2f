// @vitest-environment jsdom
// The themes page and the theme editor inside the app's routes, over a real
// migrated database.
import { createMemoryHistory, RouterProvider } from '@tanstack/react-router';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RepositoriesProvider } from '../../../core/db/repositories-context';
import {
  getCachedThemes,
  resetWarmLibraryCacheForTests,
} from '../../../app/cache/warm-library-cache';
import { Toaster } from '../../../core/kit';
import type { ThemeRepository } from '../theme-repository';
import {
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { createAppRouter, type AppRouter } from '../../../app/routing/routes';
import { standInWindowLayout } from '../../../app/testing/page-fixture';

let t: TestRepositories;
let router: AppRouter;

beforeEach(() => {
  t = openTestRepositories();
  resetWarmLibraryCacheForTests();
  window.localStorage.clear();
  standInWindowLayout();
  // jsdom has no 2D canvas; the particle layer draws nothing here.
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  // Toasts live in one store for the whole page; each test starts without any.
  toast.dismiss();
  cleanup();
  t.close();
  vi.restoreAllMocks();
});

async function openAt(path: string, themes: ThemeRepository = t.repos.themes) {
  router = createAppRouter(createMemoryHistory({ initialEntries: [path] }));
  render(
    <RepositoriesProvider repos={{ ...t.repos, themes }}>
      <RouterProvider router={router} />
      <Toaster />
    </RepositoriesProvider>,
  );
  await act(() => router.load());
}

const path = () => router.state.location.pathname;
const themeRow = (id: string) => rowOf(t.db, 'themes', id);
const themeCount = () =>
  (t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM themes').get() as { n: number }).n;
const latestThemeId = () =>
  (
    t.db.sqlite
      .prepare('SELECT id FROM themes ORDER BY created_at DESC, rowid DESC LIMIT 1')
      .get() as {
      id: string;
    }
  ).id;

const titleField = () => screen.getByLabelText<HTMLInputElement>('Theme name');
const choice = (group: string, label: string) =>
  within(screen.getByRole('group', { name: group })).getByRole('button', { name: label });
const editorForm = () => screen.getByRole('form', { name: 'Theme' });
const saveButton = () => screen.getByRole('button', { name: /^Save( as copy)?$/ });

async function editorShown() {
  await waitFor(() => expect(screen.queryByRole('status', { name: 'Loading theme' })).toBeNull());
  return titleField();
}

async function openEditor(id: string) {
  await openAt(`/app/themes/${id}`);
  await editorShown();
}

function userTheme(title: string, fields: Record<string, string | number | null> = {}) {
  return t.repos.themes.create({ title, ...fields });
}

describe('themes page', () => {
  it('lists built-in themes first, then the others by title, each linking to its editor', async () => {
    const zion = await userTheme('Zion', { background: 'signal' });
    const advent = await userTheme('Advent');
    await openAt('/app/themes');
    const grid = await screen.findByRole('list', { name: 'Themes' });
    const cards = within(grid).getAllByRole('link');
    expect(cards.map((card) => card.getAttribute('aria-label'))).toEqual([
      'Mist',
      'Navy',
      'Void',
      'Advent',
      'Zion',
    ]);
    expect(cards[4]!.getAttribute('href')).toBe(`/app/themes/${zion.id}`);
    // Every card previews its own look on a stage.
    const stage = cards[4]!.querySelector('[data-slot="lyric-stage"]');
    expect(stage?.className).toContain('quarn-bg-signal');
    expect(cards[4]!.textContent).toContain('Amazing grace, how sweet the sound');
    expect(getCachedThemes()?.map((theme) => theme.id)).toContain(advent.id);
  });

  it('leaves a deleted theme out and shows "Loading themes…" until the list arrives', async () => {
    const gone = await userTheme('Gone');
    await t.repos.themes.delete(gone.id);
    let release = () => {};
    const held: ThemeRepository = {
      ...t.repos.themes,
      list: async () => {
        const answer = await t.repos.themes.list();
        await new Promise<void>((resolve) => (release = resolve));
        return answer;
      },
    };
    await openAt('/app/themes', held);
    expect(screen.getByRole('status').textContent).toBe('Loading themes…');
    act(() => release());
    const grid = await screen.findByRole('list', { name: 'Themes' });
    expect(within(grid).queryByRole('link', { name: 'Gone' })).toBeNull();
    expect(screen.queryByText('Loading themes…')).toBeNull();
  });

  it('shows the empty state when there is no theme, and a failed load ends the loading line', async () => {
    t.db.sqlite.prepare('UPDATE themes SET deleted_at = updated_at').run();
    await openAt('/app/themes');
    expect(await screen.findByRole('heading', { name: 'No themes' })).toBeTruthy();
    expect(screen.getByText('Create a look for your lyrics and slides.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'New theme' }));
    await waitFor(() => expect(path()).toBe('/app/themes/new'));
    cleanup();

    await openAt('/app/themes', { ...t.repos.themes, list: () => Promise.reject(new Error('x')) });
    await waitFor(() => expect(screen.queryByText('Loading themes…')).toBeNull());
  });
});

describe('theme editor: creating and editing', () => {
  it('creates a new theme with the trimmed title and opens it', async () => {
    await openAt('/app/themes/new');
    await editorShown();
    expect(titleField().value).toBe('Untitled theme');
    expect(screen.getByText('Make a look once, then assign it to songs.')).toBeTruthy();
    expect(saveButton()).toHaveProperty('disabled', true);

    fireEvent.change(titleField(), { target: { value: '  Evening  ' } });
    fireEvent.click(choice('Background', 'Navy'));
    fireEvent.click(choice('Weight', 'Bold'));
    expect(screen.getByText('Unsaved')).toBeTruthy();
    expect(choice('Background', 'Navy').getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(saveButton());

    await waitFor(() => expect(path()).toMatch(/^\/app\/themes\/[0-9a-f-]{36}$/));
    const id = path().split('/').at(-1)!;
    expect(themeRow(id)).toMatchObject({
      title: 'Evening',
      background: 'navy',
      font_weight: 'bold',
      is_default: 0,
      sync_dirty: 1,
    });
    expect(await screen.findByText('Theme saved')).toBeTruthy();
    await waitFor(() => expect(titleField().value).toBe('Evening'));
    expect(screen.getByText('Not used yet')).toBeTruthy();
    expect(screen.queryByText('Unsaved')).toBeNull();
  });

  it('updates a user theme in place and takes the stored answer as the new saved state', async () => {
    const theme = await userTheme('Easter');
    await openEditor(theme.id);
    fireEvent.click(choice('Transition', 'Rise'));
    fireEvent.click(choice('Letter case', 'UPPERCASE'));
    fireEvent.click(saveButton());
    expect(await screen.findByText('Theme saved')).toBeTruthy();
    expect(themeRow(theme.id)).toMatchObject({ transition: 'rise', text_case: 'uppercase' });
    expect(path()).toBe(`/app/themes/${theme.id}`);
    expect(themeCount()).toBe(4);
    expect(screen.queryByText('Unsaved')).toBeNull();
  });

  it('switches custom size on at 72, and stores and shows the size typed', async () => {
    const theme = await userTheme('Big words');
    await openEditor(theme.id);
    fireEvent.click(choice('Lyric size', 'Custom'));
    const slider = screen.getByRole('slider', { name: 'Custom size (px)' });
    const number = screen.getByRole<HTMLInputElement>('spinbutton', { name: 'Custom size (px)' });
    expect([slider.getAttribute('aria-valuenow'), number.value]).toEqual(['72', '72']);

    fireEvent.change(number, { target: { value: '120' } });
    expect(slider.getAttribute('aria-valuenow')).toBe('120');
    fireEvent.keyDown(slider, { key: 'ArrowRight' });
    expect(number.value).toBe('121');
    fireEvent.keyDown(slider, { key: 'ArrowLeft' });
    fireEvent.click(saveButton());
    expect(await screen.findByText('Theme saved')).toBeTruthy();
    expect(themeRow(theme.id)).toMatchObject({ font_size: 'custom', custom_font_px: 120 });
    await waitFor(() => expect(screen.queryByText('Unsaved')).toBeNull());
    expect(
      screen.getByRole<HTMLInputElement>('spinbutton', { name: 'Custom size (px)' }).value,
    ).toBe('120');
  });

  it.each([
    ['a hex colour in capitals', '1E3A5F', '#1e3a5f'],
    ['a readable colour with its sign', '#ABCDEF', '#abcdef'],
  ])('keeps %s in the custom colour field and stores it', async (_, typed, shown) => {
    const theme = await userTheme('Wash');
    await openEditor(theme.id);
    fireEvent.click(choice('Background', 'Custom'));
    const field = screen.getByRole<HTMLInputElement>('textbox', { name: 'Custom color (hex)' });
    expect(field.value).toBe('#1e3a5f');
    expect(field.maxLength).toBe(7);
    fireEvent.change(field, { target: { value: typed } });
    expect(field.value).toBe(shown);
    expect(screen.queryByRole('status')).toBeNull();

    fireEvent.click(saveButton());
    expect(await screen.findByText('Theme saved')).toBeTruthy();
    expect(themeRow(theme.id).custom_color).toBe(shown);
    expect((await t.repos.themes.get(theme.id))?.customColor).toBe(shown);
  });

  const typeCustomSize = (value: string) => () => {
    fireEvent.click(choice('Lyric size', 'Custom'));
    const field = screen.getByRole('spinbutton', { name: 'Custom size (px)' });
    fireEvent.change(field, { target: { value } });
  };
  const typeCustomColor = (value: string) => () => {
    fireEvent.click(choice('Background', 'Custom'));
    const field = screen.getByRole('textbox', { name: 'Custom color (hex)' });
    fireEvent.change(field, { target: { value } });
  };
  it.each([
    [
      'an empty name',
      () => fireEvent.change(titleField(), { target: { value: '   ' } }),
      'Name the theme before saving.',
    ],
    ['a half-typed colour', typeCustomColor('zz#12'), 'Enter a hex color like #1e3a5f'],
    ['a size of 5000 px', typeCustomSize('5000'), 'Lyric size must be 1 to 300 pixels'],
    ['a size of 0 px', typeCustomSize('0'), 'Lyric size must be 1 to 300 pixels'],
  ])('refuses to save %s, says why, and stores nothing', async (_, edit, reason) => {
    const theme = await userTheme('Plain');
    const before = themeRow(theme.id);
    await openEditor(theme.id);
    edit();
    fireEvent.click(saveButton());
    expect((await screen.findByRole('alert')).textContent).toBe(`Not saved: ${reason}`);
    expect(themeRow(theme.id)).toEqual(before);
    expect(screen.getByText('Unsaved')).toBeTruthy();
    expect(screen.queryByText('Theme saved')).toBeNull();
  });

  it('warns about a custom particle colour the look check refuses, without storing particles', async () => {
    const theme = await userTheme('Snowfall');
    await openEditor(theme.id);
    fireEvent.click(screen.getByRole('switch', { name: 'Particles on' }));
    expect(screen.queryByRole('group', { name: 'Shape' })).not.toBeNull();
    fireEvent.click(choice('Particle type', 'Snow'));
    expect(screen.queryByRole('group', { name: 'Shape' })).toBeNull();
    fireEvent.click(choice('Color', 'Custom'));
    const field = screen.getByRole<HTMLInputElement>('textbox', {
      name: 'Custom particle color (hex)',
    });
    expect(field.value).toBe('#1e3a5f');
    fireEvent.change(field, { target: { value: 'red' } });
    expect(screen.getByText('Choose a custom particle color')).toBeTruthy();
    expect(screen.getByText('55%')).toBeTruthy();
    expect(screen.getByText('1.00×')).toBeTruthy();
  });

  it('stores the particles edited, and opens the theme again with them', async () => {
    const theme = await userTheme('Snowfall');
    await openEditor(theme.id);
    fireEvent.click(screen.getByRole('switch', { name: 'Particles on' }));
    fireEvent.click(choice('Particle type', 'Snow'));
    fireEvent.click(choice('Color', 'Custom'));
    fireEvent.change(screen.getByRole('textbox', { name: 'Custom particle color (hex)' }), {
      target: { value: 'AABBCC' },
    });
    fireEvent.click(saveButton());
    expect(await screen.findByText('Theme saved')).toBeTruthy();
    const stored = JSON.parse(themeRow(theme.id).particle as string) as Record<string, unknown>;
    expect(stored).toMatchObject({
      enabled: true,
      kind: 'snow',
      colorMode: 'custom',
      color: '#aabbcc',
    });
    expect(themeRow(theme.id).scroll_speed).toBe(48);
    // The editor goes on showing what was saved, not particles off.
    await waitFor(() =>
      expect(
        screen.getByRole('switch', { name: 'Particles on' }).getAttribute('aria-checked'),
      ).toBe('true'),
    );
    expect(screen.queryByText('Unsaved')).toBeNull();

    cleanup();
    await openEditor(theme.id);
    expect(screen.getByRole('switch', { name: 'Particles on' }).getAttribute('aria-checked')).toBe(
      'true',
    );
    expect(choice('Particle type', 'Snow').getAttribute('aria-pressed')).toBe('true');
    expect(
      screen.getByRole<HTMLInputElement>('textbox', { name: 'Custom particle color (hex)' }).value,
    ).toBe('#aabbcc');
  });

  it('Discard puts back the stored title and look', async () => {
    const theme = await userTheme('Quiet', { background: 'mist' });
    await openEditor(theme.id);
    const discard = screen.getByRole('button', { name: 'Discard' });
    expect(discard).toHaveProperty('disabled', true);
    fireEvent.change(titleField(), { target: { value: 'Loud' } });
    fireEvent.click(choice('Background', 'Signal'));
    fireEvent.click(discard);
    expect(titleField().value).toBe('Quiet');
    expect(choice('Background', 'Mist').getAttribute('aria-pressed')).toBe('true');
    expect(screen.queryByText('Unsaved')).toBeNull();
  });

  it('a failed save says "Could not save theme." and keeps the edit unsaved', async () => {
    const theme = await userTheme('Fragile');
    await openAt(`/app/themes/${theme.id}`, {
      ...t.repos.themes,
      update: () => Promise.reject(new Error('database is locked')),
    });
    await editorShown();
    fireEvent.click(choice('Font', 'Syne'));
    fireEvent.click(saveButton());
    expect((await screen.findAllByText('Could not save theme.')).length).toBeGreaterThan(0);
    expect(screen.getByText('Unsaved')).toBeTruthy();
    expect(choice('Font', 'Syne').getAttribute('aria-pressed')).toBe('true');
    expect(screen.queryByText('Theme saved')).toBeNull();
    expect(themeRow(theme.id).font_family).toBe('outfit');
  });

  it('opens the editor of a new theme for an id that does not exist or was deleted', async () => {
    const gone = await userTheme('Gone');
    await t.repos.themes.delete(gone.id);
    await openEditor(gone.id);
    expect(titleField().value).toBe('Untitled theme');
    expect(screen.getByText('Make a look once, then assign it to songs.')).toBeTruthy();
    fireEvent.change(titleField(), { target: { value: 'Again' } });
    fireEvent.click(saveButton());
    await waitFor(() => expect(path()).not.toBe(`/app/themes/${gone.id}`));
    expect(themeRow(latestThemeId())).toMatchObject({ title: 'Again', deleted_at: null });
    expect(themeRow(gone.id).deleted_at).not.toBeNull();
  });

  it('switches the demo slide with the arrow keys, but not while typing', async () => {
    await openAt('/app/themes/new');
    await editorShown();
    const label = () => document.querySelector('[data-slot="demo-slide"]')?.textContent;
    expect(label()).toBe('Verse 1 · 1/2');
    fireEvent.keyDown(titleField(), { key: 'ArrowRight' });
    expect(label()).toBe('Verse 1 · 1/2');
    fireEvent.keyDown(document.body, { key: 'ArrowRight' });
    expect(label()).toBe('Verse 2 · 2/2');
    expect(screen.getByRole('button', { name: 'Next demo slide' })).toHaveProperty(
      'disabled',
      true,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Previous demo slide' }));
    expect(label()).toBe('Verse 1 · 1/2');
    const stage = document.querySelector('[data-slot="lyric-stage"]');
    expect(stage?.textContent).toContain('Amazing grace, how sweet the sound');
  });
});

describe('theme editor: built-in themes and copies', () => {
  it('saves an edited built-in theme as a new theme and leaves the built-in as it is', async () => {
    const before = themeRow('theme-navy');
    await openEditor('theme-navy');
    expect(
      screen.getByText(
        'Navy is built in. Your changes save as a new theme, and Navy stays as it is.',
      ),
    ).toBeTruthy();
    fireEvent.change(titleField(), { target: { value: '   ' } });
    fireEvent.click(choice('Lyric size', 'XL'));
    fireEvent.click(screen.getByRole('button', { name: 'Save as copy' }));

    await waitFor(() => expect(path()).not.toBe('/app/themes/theme-navy'));
    const copyId = path().split('/').at(-1)!;
    expect(themeRow(copyId)).toMatchObject({
      title: 'Navy copy',
      background: 'navy',
      font_size: 'xl',
      is_default: 0,
    });
    expect(themeRow('theme-navy')).toEqual(before);
    expect(await screen.findByText('Saved as a new theme')).toBeTruthy();
    await waitFor(() => expect(titleField().value).toBe('Navy copy'));
    expect(screen.getByRole('button', { name: 'Save' })).toBeTruthy();
  });

  it('duplicates the stored look, dropping unsaved edits without asking', async () => {
    const theme = await userTheme('Harvest', { background: 'signal', effect: 'karaoke' });
    await openEditor(theme.id);
    fireEvent.click(choice('Background', 'Mist'));
    fireEvent.change(titleField(), { target: { value: 'Harvest edited' } });
    fireEvent.click(screen.getByRole('button', { name: 'Duplicate' }));

    await waitFor(() => expect(path()).not.toBe(`/app/themes/${theme.id}`));
    expect(screen.queryByRole('dialog')).toBeNull();
    const copyId = path().split('/').at(-1)!;
    expect(themeRow(copyId)).toMatchObject({
      title: 'Harvest copy',
      background: 'signal',
      effect: 'karaoke',
    });
    expect(themeRow(theme.id)).toMatchObject({ title: 'Harvest', background: 'signal' });
    await waitFor(() => expect(titleField().value).toBe('Harvest copy'));
  });

  it('Duplicate on a never saved theme changes nothing', async () => {
    await openAt('/app/themes/new');
    await editorShown();
    fireEvent.click(choice('Background', 'Navy'));
    const count = themeCount();
    fireEvent.click(screen.getByRole('button', { name: 'Duplicate' }));
    await act(async () => {});
    expect(themeCount()).toBe(count);
    expect(path()).toBe('/app/themes/new');
    expect(screen.getByText('Unsaved')).toBeTruthy();
  });

  it('a failed duplicate says "Something went wrong. Try again." and stays', async () => {
    const theme = await userTheme('Stay');
    await openAt(`/app/themes/${theme.id}`, {
      ...t.repos.themes,
      create: () => Promise.reject(new Error('disk full')),
    });
    await editorShown();
    fireEvent.click(screen.getByRole('button', { name: 'Duplicate' }));
    expect((await screen.findAllByText('Something went wrong. Try again.')).length).toBeGreaterThan(
      0,
    );
    expect(path()).toBe(`/app/themes/${theme.id}`);
  });
});

describe('theme editor: leaving with unsaved changes', () => {
  async function dirtyEditor() {
    const theme = await userTheme('Advent');
    await openEditor(theme.id);
    fireEvent.click(choice('Background', 'Navy'));
    fireEvent.click(within(editorForm()).getByRole('link', { name: 'Themes' }));
    const dialog = await screen.findByRole('dialog');
    return { theme, dialog };
  }

  it('asks first; "Keep editing" stays with the edit', async () => {
    const { theme, dialog } = await dirtyEditor();
    expect(within(dialog).getByText('Save changes to Advent?')).toBeTruthy();
    expect(
      within(dialog).getByText('You have unsaved changes. Save before leaving, or discard them.'),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Keep editing' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(path()).toBe(`/app/themes/${theme.id}`);
    expect(choice('Background', 'Navy').getAttribute('aria-pressed')).toBe('true');
  });

  it('"Discard" leaves without saving', async () => {
    const { theme, dialog } = await dirtyEditor();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Discard' }));
    await waitFor(() => expect(path()).toBe('/app/themes'));
    expect(themeRow(theme.id).background).toBe('void');
  });

  it('"Save" saves, then goes on to where the operator was going', async () => {
    const { theme, dialog } = await dirtyEditor();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(path()).toBe('/app/themes'));
    expect(themeRow(theme.id).background).toBe('navy');
  });

  it('"Save" with an invalid value stays on the editor and says why', async () => {
    const theme = await userTheme('Lent');
    await openEditor(theme.id);
    fireEvent.change(titleField(), { target: { value: '' } });
    fireEvent.click(within(editorForm()).getByRole('link', { name: 'Themes' }));
    fireEvent.click(
      within(await screen.findByRole('dialog')).getByRole('button', { name: 'Save' }),
    );
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(path()).toBe(`/app/themes/${theme.id}`);
    expect(screen.getByRole('alert').textContent).toBe('Not saved: Name the theme before saving.');
    expect(themeRow(theme.id).title).toBe('Lent');
  });

  it('does not ask when nothing changed', async () => {
    const theme = await userTheme('Calm');
    await openEditor(theme.id);
    fireEvent.click(screen.getByRole('link', { name: 'Back to themes' }));
    await waitFor(() => expect(path()).toBe('/app/themes'));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
