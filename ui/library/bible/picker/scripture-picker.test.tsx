// @vitest-environment jsdom
// The picker over the shipped book files and a real search index (the KJV Gospel of John
// in a real SQLite database made by the shipped migrations).

import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadScripturePassage, type ScripturePassage } from '../scripture-lyrics';
import { serveShippedBible } from '../testing/shipped-fetch';
import { PICKER_TRANSLATION_KEY } from './picker-passage';
import { ScripturePicker } from './scripture-picker';
import { openJohnSearch, type JohnSearch } from '../testing/john-search';

let john: JohnSearch;

beforeAll(() => {
  john = openJohnSearch();
});
afterAll(() => {
  john.close();
});

beforeEach(() => {
  serveShippedBible();
  localStorage.clear();
  // jsdom has no canvas: measuring falls back to its character estimate, as in a worker.
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function openPicker(props: { busy?: boolean } = {}) {
  const onAdd = vi.fn<(passage: ScripturePassage) => void>();
  render(
    <ScripturePicker
      open
      onOpenChange={() => {}}
      onAdd={onAdd}
      busy={props.busy ?? false}
      search={john.search}
    />,
  );
  const sheet = screen.getByRole('dialog', { name: 'Scripture' });
  return { sheet, onAdd, ui: within(sheet) };
}

const addButton = () => screen.getByRole('button', { name: 'Add to program' });

describe('ScripturePicker', () => {
  it('previews the initial reference and adds the previewed passage', async () => {
    const { sheet, ui, onAdd } = openPicker();
    expect(sheet.textContent).toContain(
      'Pick a translation, enter a reference, and preview before you add it to the setlist.',
    );
    expect(ui.getByLabelText('Translation')).toHaveProperty('value', 'bsb');
    expect(ui.getByLabelText('Reference')).toHaveProperty('value', 'John 3:16');
    expect(addButton()).toHaveProperty('disabled', true);

    await ui.findByText('John 3:16 (BSB)');
    expect(sheet.textContent).toContain('2 slides · Offline text from your bundled translation');
    fireEvent.click(addButton());
    expect(onAdd).toHaveBeenCalledWith(await loadScripturePassage('bsb', 'John 3:16'));
  });

  it('previews the first slide on the lyric stage as the audience reads it', async () => {
    const { ui, sheet } = openPicker();
    // The longest verse of the Bible: its first slide is part 1 of several.
    fireEvent.change(ui.getByLabelText('Reference'), { target: { value: 'Esther 8:9' } });
    await ui.findByText('Esther 8:9 (BSB)');
    const passage = (await loadScripturePassage('bsb', 'Esther 8:9')) as ScripturePassage;
    expect(passage.lyrics).toContain('::part:1/');

    const preview = within(sheet).getByRole('region', { name: 'Preview' });
    const stage = preview.querySelector('[data-slot="lyric-stage"]');
    expect(stage?.className).toContain('quarn-bg-void');
    const shown = stage?.querySelector('.quarn-lyric-lines')?.textContent ?? '';
    expect(shown).toMatch(/^9 /);
    expect(shown).toMatch(/ …$/);
    expect(shown).not.toContain('::part');
    expect(shown).not.toContain('· BSB');
  });

  it('follows the verses-per-slide box, reading what is not a number as 1', async () => {
    const { ui, sheet } = openPicker();
    fireEvent.change(ui.getByLabelText('Reference'), { target: { value: 'John 11:35-36' } });
    await ui.findByText('John 11:35-36 (BSB)');
    const countOf = async (versesPerSlide: number) =>
      ((await loadScripturePassage('bsb', 'John 11:35-36', { versesPerSlide })) as ScripturePassage)
        .slideCount;
    const [two, one] = [await countOf(2), await countOf(1)];
    expect([two, one]).toEqual([1, 2]);
    expect(sheet.textContent).toContain('1 slide ·');
    fireEvent.change(ui.getByLabelText('Verses per slide'), { target: { value: 'x' } });
    expect(ui.getByLabelText('Verses per slide')).toHaveProperty('value', '1');
    await waitFor(() => expect(sheet.textContent).toContain('2 slides ·'));
  });

  it('shows the error of a failed preview and clears the preview', async () => {
    const { ui, sheet } = openPicker();
    await ui.findByText('John 3:16 (BSB)');
    const box = ui.getByLabelText('Reference');
    fireEvent.change(box, { target: { value: 'Hezekiah 1' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect((await ui.findByRole('status')).textContent).toContain(
      'Could not read that reference. Try John 3:16 or Ps 23.',
    );
    expect(sheet.textContent).not.toContain('John 3:16 (BSB)');
    expect(addButton()).toHaveProperty('disabled', true);
  });

  it('takes the stored translation when it opens, stores changes and shows credits', async () => {
    localStorage.setItem(PICKER_TRANSLATION_KEY, 'kjv');
    const { ui, sheet } = openPicker();
    expect(ui.getByLabelText('Translation')).toHaveProperty('value', 'kjv');
    await ui.findByText('John 3:16 (KJV)');
    fireEvent.change(ui.getByLabelText('Translation'), { target: { value: 'adb' } });
    expect(localStorage.getItem(PICKER_TRANSLATION_KEY)).toBe('adb');
    expect(sheet.textContent).toContain('Ang Dating Biblia (1905) – Public Domain');
    await ui.findByText('John 3:16 (ADB)');
  });

  it('ignores a stored translation that is not offered', () => {
    localStorage.setItem(PICKER_TRANSLATION_KEY, 'niv');
    const { ui } = openPicker();
    expect(ui.getByLabelText('Translation')).toHaveProperty('value', 'bsb');
  });

  it('loads a passage from the grid and returns to reference mode', async () => {
    const { ui } = openPicker();
    fireEvent.click(ui.getByRole('button', { name: 'Grid' }));
    fireEvent.change(ui.getByLabelText('Book'), { target: { value: 'rut' } });
    fireEvent.change(ui.getByLabelText('Chapter'), { target: { value: '1' } });
    fireEvent.change(ui.getByLabelText('Verse from'), { target: { value: '16' } });
    fireEvent.change(ui.getByLabelText('Verse to'), { target: { value: '17' } });
    fireEvent.click(ui.getByRole('button', { name: 'Load passage' }));
    await ui.findByText('Ruth 1:16-17 (BSB)');
    expect(ui.getByLabelText('Reference')).toHaveProperty('value', 'Ruth 1:16-17');
  });

  it('says so when the grid range holds no verse', async () => {
    const { ui } = openPicker();
    fireEvent.click(ui.getByRole('button', { name: 'Grid' }));
    fireEvent.change(ui.getByLabelText('Verse from'), { target: { value: '40' } });
    expect(ui.getByLabelText('Verse to')).toHaveProperty('value', '40');
    fireEvent.click(ui.getByRole('button', { name: 'Load passage' }));
    expect((await ui.findByRole('status')).textContent).toContain('No verses in that range');
    expect(ui.getByRole('button', { name: 'Load passage' })).toBeTruthy();
  });

  it('finds verses by their words and previews the one chosen', async () => {
    localStorage.setItem(PICKER_TRANSLATION_KEY, 'kjv');
    const { ui, sheet } = openPicker();
    fireEvent.click(ui.getByRole('button', { name: 'Search' }));
    const box = ui.getByPlaceholderText('Search words or phrases…');
    fireEvent.change(box, { target: { value: 'b' } });
    expect(sheet.textContent).toContain('Type at least two characters to search.');
    fireEvent.change(box, { target: { value: 'unfindableword' } });
    await ui.findByText(
      'No matches yet. Run the Bible import on your workspace if search is empty.',
    );
    fireEvent.change(box, { target: { value: 'only begotten' } });
    const results = await ui.findByRole('list', { name: 'Search results' });
    expect(
      within(results)
        .getAllByRole('button')
        .map((hit) => hit.firstChild?.textContent),
    ).toEqual(['John 1:14', 'John 1:18', 'John 3:16', 'John 3:18']);
    fireEvent.click(within(results).getByText('John 3:18'));
    expect(ui.getByLabelText('Reference')).toHaveProperty('value', 'John 3:18');
    await ui.findByText('John 3:18 (KJV)');
  });

  it('keeps Add disabled while busy', async () => {
    const { ui } = openPicker({ busy: true });
    await ui.findByText('John 3:16 (BSB)');
    expect(addButton()).toHaveProperty('disabled', true);
    expect(addButton().getAttribute('aria-busy')).toBe('true');
  });
});
