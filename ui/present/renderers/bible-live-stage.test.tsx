// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BibleLive } from '../../library/bible/bible-live';
import { findBibleTranslation } from '../../library/bible/translations';
import { normalizeThemeLook } from '../../library/themes/look-reader';
import { BibleLiveStage } from './bible-live-stage';
import { liveScriptureLook } from './bible-live-panels';
import { nextScriptureFitScale } from './scripture-fit';
import { ScriptureStage } from './scripture-stage';

beforeEach(() => {
  // jsdom has no 2D canvas; particles are drawn in the browser tests.
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// Two slides: verses 16 and 17 (the second in two lines), then verse 18.
const LYRICS = [
  'John 3:16-17 · NIV',
  '16 For God so loved the world',
  '17 For God did not send his Son',
  'to condemn the world',
  '',
  'John 3:18 · NIV',
  '18 Whoever believes in him',
].join('\n');

const KJV = [
  'John 3:16-17 · KJV',
  '16 For God so loved',
  '17 For God sent not',
  '',
  'John 3:18 · KJV',
  '18 He that believeth',
].join('\n');
const WEB = [
  'John 3:16-17 · WEB',
  '16 For God so loved WEB',
  '',
  'John 3:18 · WEB',
  '18 WEB eighteen',
].join('\n');
const ASV = ['John 3:16-17 · ASV', '16 ASV sixteen'].join('\n');
const MBB = [
  '16 Sapagkat gayon na lamang',
  '17 Sinugo ng Diyos',
  '',
  '18 Ang sumasampalataya',
].join('\n');

const passage = (fields: Partial<BibleLive> = {}): BibleLive => ({
  translation: 'niv',
  bookSlug: 'jhn',
  chapter: 3,
  verse: 16,
  verseEnd: 18,
  reference: 'John 3:16-18',
  title: 'John 3:16-18 (NIV)',
  lyrics: LYRICS,
  slideCount: 2,
  slideIndex: 0,
  referenceOnly: false,
  refPosition: 'top',
  ...fields,
});

const LOOK = normalizeThemeLook({ background: 'navy', transition: 'rise', effect: 'karaoke' });
const NIV_CREDITS = findBibleTranslation('niv')!.credits!;
const MBB_CREDITS = findBibleTranslation('mbb')!.credits!;

const all = (selector: string, root: ParentNode = document) => [
  ...root.querySelectorAll<HTMLElement>(selector),
];
// jsdom folds calc(px * 100cqw / 1920) into one cqw figure; this reads it back as pixels
// of the 1920-wide stage.
const stagePx = (fontSize: string) => {
  const cqw = /^calc\(([\d.]+)cqw\)$/.exec(fontSize)?.[1];
  return cqw === undefined ? NaN : Math.round(Number(cqw) * 19.2 * 1000) / 1000;
};
const panels = () => all('[data-slot="scripture-stage"]');
const textOf = (panel: HTMLElement) =>
  panel.querySelector<HTMLElement>('[data-slot="scripture-text"]')!.textContent;
const partsOf = (panel: HTMLElement) =>
  [...panel.children]
    .map((child) => child.getAttribute('data-slot'))
    .filter((slot) => slot !== 'stage-effects');

describe('BibleLiveStage, one translation', () => {
  it('shows the slide without header or numbers, the slide reference on top and the credits', () => {
    render(<BibleLiveStage live={passage()} look={LOOK} />);
    const [panel] = panels();
    expect(panels()).toHaveLength(1);
    expect(textOf(panel!)).toBe(
      'For God so loved the world\nFor God did not send his Son\nto condemn the world',
    );
    expect(partsOf(panel!)).toEqual(['scripture-reference', 'scripture-area', 'scripture-credits']);
    expect(panel!.querySelector('[data-slot="scripture-reference"]')!.textContent).toBe(
      'John 3:16-17 · NIV',
    );
    expect(panel!.querySelector('[data-slot="scripture-credits"]')!.textContent).toBe(NIV_CREDITS);
  });

  it('puts the reference under the text when asked, and keeps verse numbers when asked', () => {
    render(
      <BibleLiveStage
        live={passage({ refPosition: 'bottom', showVerseNumbers: true })}
        look={LOOK}
      />,
    );
    const [panel] = panels();
    expect(partsOf(panel!)).toEqual(['scripture-area', 'scripture-reference', 'scripture-credits']);
    expect(textOf(panel!)).toMatch(/^16 For God so loved the world\n17 For God/);
  });

  it.each([
    ['the second slide', 1, 'John 3:18 · NIV', 'Whoever believes in him'],
    [
      'an index past the end, clamped to the last slide',
      7,
      'John 3:18 · NIV',
      'Whoever believes in him',
    ],
  ])('narrows the reference to the verses of %s', (_case, slideIndex, reference, text) => {
    render(<BibleLiveStage live={passage({ slideIndex })} look={LOOK} />);
    const [panel] = panels();
    expect(panel!.querySelector('[data-slot="scripture-reference"]')!.textContent).toBe(reference);
    expect(textOf(panel!)).toBe(text);
  });

  it('shows a blank passage as the stage background alone: no text, reference or credits', () => {
    render(<BibleLiveStage live={passage({ blank: true })} look={LOOK} />);
    const [panel] = panels();
    expect(panel!.classList.contains('quarn-bg-navy')).toBe(true);
    expect(textOf(panel!)?.trim()).toBe('');
    expect(partsOf(panel!)).toEqual(['scripture-area']);
  });

  it('shows the reference alone, as the text, in reference-only mode', () => {
    render(<BibleLiveStage live={passage({ referenceOnly: true })} look={LOOK} />);
    const [panel] = panels();
    expect(textOf(panel!)).toBe('John 3:16-18');
    expect(panel!.querySelector('[data-slot="scripture-reference"]')).toBeNull();
  });

  it('draws in the passage’s own look, else the given one, never with karaoke', () => {
    const own = normalizeThemeLook({ background: 'mist', transition: 'fade', effect: 'karaoke' });
    expect(liveScriptureLook(passage({ look: own }), LOOK)).toEqual({ ...own, effect: 'none' });
    expect(liveScriptureLook(passage(), LOOK)).toEqual({ ...LOOK, effect: 'none' });

    render(<BibleLiveStage live={passage({ look: own })} look={LOOK} />);
    expect(panels()[0]!.className).toBe(
      'quarn-stage quarn-scripture quarn-bg-mist quarn-lyric-fade',
    );
  });

  it.each([
    ['its size', 'm', 88, 33],
    ['xxl without a size', undefined, 120, 46],
  ] as const)('draws the text and reference at %s', (_case, scriptureSize, text, reference) => {
    render(<BibleLiveStage live={passage({ scriptureSize })} look={LOOK} />);
    const [panel] = panels();
    expect(
      stagePx(panel!.querySelector<HTMLElement>('[data-slot="scripture-text"]')!.style.fontSize),
    ).toBe(text);
    expect(
      stagePx(
        panel!.querySelector<HTMLElement>('[data-slot="scripture-reference"]')!.style.fontSize,
      ),
    ).toBe(reference);
  });

  it('shrinks the reference to 24 px of the 1920 stage in its compact form', () => {
    render(<BibleLiveStage live={passage()} look={LOOK} compactReference />);
    const reference = document.querySelector<HTMLElement>('[data-slot="scripture-reference"]')!;
    expect(stagePx(reference.style.fontSize)).toBe(24);
    expect(reference.classList.contains('quarn-scripture-ref-compact')).toBe(true);
  });
});

describe('BibleLiveStage, several translations', () => {
  it('puts compared translations in columns beside the passage, each with its own label', () => {
    render(
      <BibleLiveStage
        live={passage({
          slideIndex: 1,
          compare: [
            { translation: 'kjv', lyrics: KJV },
            { translation: 'web', lyrics: WEB },
            { translation: 'asv', lyrics: ASV },
          ],
        })}
        look={LOOK}
      />,
    );
    const columns = all('.quarn-bible-column');
    expect(columns.map((column) => column.dataset.translation)).toEqual(['niv', 'kjv', 'web']);
    expect(all('.quarn-bible-divider-v')).toHaveLength(2);
    expect(columns.map((column) => textOf(column))).toEqual([
      'Whoever believes in him',
      'He that believeth',
      'WEB eighteen',
    ]);
    expect(
      columns.map(
        (column) => column.querySelector('[data-slot="scripture-reference"]')!.textContent,
      ),
    ).toEqual(['John 3:18 · NIV', 'John 3:18 · KJV', 'John 3:18 · WEB']);
  });

  it('clamps a shorter compared text to its own last slide', () => {
    render(
      <BibleLiveStage
        live={passage({ slideIndex: 1, compare: [{ translation: 'asv', lyrics: ASV }] })}
        look={LOOK}
      />,
    );
    expect(textOf(all('.quarn-bible-column')[1]!)).toBe('ASV sixteen');
  });

  it('stacks a second translation under the first at the next smaller size', () => {
    render(
      <BibleLiveStage
        live={passage({ scriptureSize: 'xl', dualTranslation: 'mbb', dualLyrics: MBB })}
        look={LOOK}
      />,
    );
    const stage = document.querySelector<HTMLElement>('[data-slot="bible-live-stage"]')!;
    expect(stage.dataset.layout).toBe('dual');
    const reference = stage.querySelector<HTMLElement>('[data-slot="bible-dual-reference"]')!;
    expect(reference.textContent).toBe('John 3:16-17 · NIV');
    expect(stagePx(reference.style.fontSize)).toBe(43);
    expect(all('.quarn-bible-divider-h')).toHaveLength(1);

    const rows = all('.quarn-bible-dual-row');
    expect(rows.map((row) => row.dataset.translation)).toEqual(['niv', 'mbb']);
    expect(
      rows.map((row) => row.querySelector('[data-slot="scripture-label"]')!.textContent),
    ).toEqual(['NIV', 'MBB']);
    expect(rows.map((row) => textOf(row))).toEqual([
      'For God so loved the world\nFor God did not send his Son\nto condemn the world',
      'Sapagkat gayon na lamang\nSinugo ng Diyos',
    ]);
    expect(
      rows.map((row) => row.querySelector('[data-slot="scripture-credits"]')!.textContent),
    ).toEqual([NIV_CREDITS, MBB_CREDITS]);
    expect(
      rows.map((row) =>
        stagePx(row.querySelector<HTMLElement>('[data-slot="scripture-text"]')!.style.fontSize),
      ),
    ).toEqual([104, 104]);
    // Rows carry no reference of their own: it stands once above them.
    expect(all('[data-slot="scripture-reference"]')).toHaveLength(0);
  });

  it('draws a second translation equal to the first as a single panel', () => {
    render(
      <BibleLiveStage live={passage({ dualTranslation: 'niv', dualLyrics: MBB })} look={LOOK} />,
    );
    expect(
      document.querySelector<HTMLElement>('[data-slot="bible-live-stage"]')!.dataset.layout,
    ).toBe('columns');
    expect(panels()).toHaveLength(1);
  });
});

describe('scripture fit', () => {
  const measure = (
    freeWidth: number,
    freeHeight: number,
    contentWidth: number,
    contentHeight: number,
  ) => ({
    freeWidth,
    freeHeight,
    contentWidth,
    contentHeight,
  });

  it.each([
    ['a passage twice the free height halves', 1, measure(900, 400, 800, 800), 0.5],
    ['a passage far too long stops at 0.2 and overflows', 1, measure(900, 400, 800, 8000), 0.2],
    ['a short passage is never enlarged', 0.5, measure(900, 400, 300, 100), 1],
    ['a change under 0.005 is ignored', 0.5, measure(900, 400, 800, 798), null],
    ['an unmeasured area changes nothing', 1, measure(0, 400, 800, 800), null],
  ])('%s', (_case, current, sizes, expected) => {
    const next = nextScriptureFitScale(current, sizes);
    if (expected === null) expect(next).toBeNull();
    else expect(next).toBeCloseTo(expected, 10);
  });

  it('shows a single space for a panel without lines, and a translation label above the text', () => {
    render(
      <ScriptureStage
        look={LOOK}
        scriptureSize="s"
        lines={[]}
        translationLabel="KJV"
        slideKey="k"
      />,
    );
    const [panel] = panels();
    expect(textOf(panel!)).toBe(' ');
    expect(partsOf(panel!)).toEqual(['scripture-label', 'scripture-area']);
  });
});
