// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { normalizeThemeLook } from '../../library/themes/look-reader';
import { LyricStage } from './lyric-stage';
import { ThemeThumbnail } from './theme-thumbnail';

// jsdom knows no system preferences; this stands in for the reduced-motion setting,
// including a change while the stage is shown.
let reduceMotion = false;
const motionListeners = new Set<() => void>();
function preferReducedMotion(value: boolean) {
  reduceMotion = value;
  act(() => motionListeners.forEach((listener) => listener()));
}

beforeEach(() => {
  reduceMotion = false;
  window.matchMedia = (query: string) =>
    ({
      get matches() {
        return query === '(prefers-reduced-motion: reduce)' && reduceMotion;
      },
      media: query,
      addEventListener: (_type: string, listener: () => void) => motionListeners.add(listener),
      removeEventListener: (_type: string, listener: () => void) =>
        motionListeners.delete(listener),
    }) as unknown as MediaQueryList;
  // jsdom has no 2D canvas; the drawing itself is checked in the browser tests.
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});

afterEach(() => {
  cleanup();
  motionListeners.clear();
  vi.restoreAllMocks();
});

const look = (fields: Record<string, unknown> = {}) => normalizeThemeLook(fields);
const stage = () => document.querySelector<HTMLElement>('[data-slot="lyric-stage"]')!;
const block = () => document.querySelector<HTMLElement>('[data-slot="lyric-block"]')!;
const crawls = () => [...document.querySelectorAll<HTMLElement>('.quarn-karaoke-crawl')];
const delays = () => crawls().map((word) => word.style.getPropertyValue('--quarn-karaoke-delay'));

describe('LyricStage', () => {
  it('draws the lines as one paragraph, the label above them, in the look', () => {
    render(
      <LyricStage
        look={look({
          background: 'signal',
          transition: 'rise',
          textCase: 'uppercase',
          fontWeight: 'bold',
          fontFamily: 'syne',
        })}
        lines={['Amazing grace', 'how sweet the sound']}
        label="Verse 1"
      />,
    );
    const paragraph = screen.getByText(/Amazing grace/);
    expect(paragraph.textContent).toBe('Amazing grace\nhow sweet the sound');
    const label = screen.getByText('Verse 1');
    expect(
      label.compareDocumentPosition(paragraph) & Node.DOCUMENT_POSITION_FOLLOWING,
    ).toBeTruthy();
    expect(label.className).toBe('quarn-lyric-label');
    expect(stage().className).toBe('quarn-stage quarn-bg-signal quarn-stage-box quarn-stage-still');
    expect(block().className).toBe('quarn-lyric quarn-lyric-rise');
    expect(block().style.textTransform).toBe('uppercase');
    expect(block().style.fontWeight).toBe('700');
    expect(block().style.fontFamily).toContain('Syne Variable');
    // jsdom's style parser drops clamp(); the browser test reads the drawn size.
  });

  it('puts the decorations first, then the block; a canvas only when particles are on', () => {
    const { rerender } = render(<LyricStage look={look()} lines={['one']} />);
    expect([...stage().children].map((child) => child.getAttribute('data-slot'))).toEqual([
      'stage-effects',
      'lyric-block',
    ]);
    rerender(<LyricStage look={look({ particle: { enabled: true } })} lines={['one']} />);
    expect([...stage().children].map((child) => child.getAttribute('data-slot'))).toEqual([
      'stage-effects',
      'particle-canvas',
      'lyric-block',
    ]);
    expect(stage().querySelector('canvas')?.getAttribute('aria-hidden')).toBe('true');
  });

  it('moves its decorations only when it fills its window', () => {
    const { rerender } = render(<LyricStage look={look({ background: 'navy' })} lines={['one']} />);
    const effects = () => stage().querySelector('[data-slot="stage-effects"]')!;
    expect(stage().classList.contains('quarn-stage-still')).toBe(true);
    expect(effects().classList.contains('quarn-fx-still')).toBe(true);

    expect(effects().querySelector('canvas')).toBeNull();

    rerender(<LyricStage look={look({ background: 'navy' })} lines={['one']} fluidType fill />);
    expect(stage().classList.contains('quarn-stage-still')).toBe(false);
    expect(effects().classList.contains('quarn-fx-still')).toBe(false);
    expect(effects().classList.contains('quarn-fx-moving')).toBe(true);
    expect(effects().classList.contains('quarn-fx-navy')).toBe(true);
    // The moving set draws on one canvas of its own, above the standing grain.
    expect([...effects().children].map((child) => child.className).slice(-2)).toEqual([
      'quarn-fx-grain',
      'quarn-fx-canvas',
    ]);

    preferReducedMotion(true);
    expect(effects().classList.contains('quarn-fx-still')).toBe(true);
    expect(effects().querySelector('canvas')).toBeNull();
  });

  it('carries the custom size and colour as properties, sized by the custom class', () => {
    render(
      <LyricStage
        look={look({
          background: 'custom',
          customColor: '#224466',
          fontSize: 'custom',
          customFontPx: 96,
        })}
        lines={['one']}
        preview
      />,
    );
    expect(stage().style.getPropertyValue('--quarn-custom')).toBe('#224466');
    expect(stage().style.getPropertyValue('--quarn-lyric-px')).toBe('96');
    expect(block().classList.contains('quarn-lyric-custom-preview')).toBe(true);
    expect(block().style.fontSize).toBe('');
  });

  it('times each word from the tempo, counting on across lines and skipping empty lines', () => {
    render(
      <LyricStage look={look({ effect: 'karaoke' })} lines={['Amazing grace', '', 'how sweet']} />,
    );
    expect(delays().map(parseFloat)).toEqual([0, 60000 / 90, 2 * (60000 / 90), 3 * (60000 / 90)]);
    expect(crawls()[0]!.style.getPropertyValue('--quarn-karaoke-ms')).toBe(`${60000 / 90}ms`);
    expect(crawls().every((word) => word.getAttribute('aria-hidden') === 'true')).toBe(true);
    const lines = [...document.querySelectorAll('[data-slot="karaoke-line"]')];
    expect(lines.map((line) => line.textContent)).toEqual([
      'AmazingAmazing gracegrace',
      '\u00a0',
      'howhow sweetsweet',
    ]);
  });

  it('follows the given tempo and effect over the look', () => {
    const { rerender } = render(
      <LyricStage look={look()} effect="karaoke" tempo={300} lines={['one two three']} />,
    );
    expect(delays()).toEqual(['0ms', '200ms', '400ms']);
    rerender(
      <LyricStage look={look({ effect: 'karaoke' })} effect="none" lines={['one two three']} />,
    );
    expect(crawls()).toHaveLength(0);
  });

  it('draws continuous scroll like no effect', () => {
    render(<LyricStage look={look({ effect: 'continuous_scroll' })} lines={['one two']} />);
    expect(crawls()).toHaveLength(0);
    expect(screen.getByText('one two').className).toBe('quarn-lyric-lines');
  });

  it('falls back to plain text and no particles when reduced motion is preferred, and follows a change', () => {
    const karaokeLook = look({ effect: 'karaoke', particle: { enabled: true } });
    render(<LyricStage look={karaokeLook} lines={['one two']} />);
    expect(crawls()).toHaveLength(2);
    preferReducedMotion(true);
    expect(crawls()).toHaveLength(0);
    expect(stage().querySelector('canvas')).toBeNull();
    expect(screen.getByText('one two')).toBeTruthy();
    preferReducedMotion(false);
    expect(crawls()).toHaveLength(2);
  });

  it('starts a new block, and so the entry and the karaoke, for a new slide key only', () => {
    const karaokeLook = look({ effect: 'karaoke' });
    const { rerender } = render(<LyricStage look={karaokeLook} lines={['one two']} slideKey="a" />);
    const first = block();
    const firstWord = crawls()[0];
    rerender(<LyricStage look={karaokeLook} lines={['one two']} slideKey="a" />);
    expect(block()).toBe(first);
    rerender(<LyricStage look={karaokeLook} lines={['one two']} slideKey="b" />);
    expect(block()).not.toBe(first);
    expect(crawls()[0]).not.toBe(firstWord);
  });

  it('keys the block by its lines when no slide key is given', () => {
    const { rerender } = render(<LyricStage look={look()} lines={['one']} />);
    const first = block();
    rerender(<LyricStage look={look()} lines={['two']} />);
    expect(block()).not.toBe(first);
  });

  it('sizes fluid text from the stage width, with the small label', () => {
    render(<LyricStage look={look({ fontSize: 'xl' })} lines={['one']} label="Chorus" fluidType />);
    expect(stage().classList.contains('quarn-stage-fluid')).toBe(true);
    expect(block().style.fontSize).toBe('5cqw');
    expect(screen.getByText('Chorus').className).toBe('quarn-lyric-label quarn-lyric-label-small');
  });
});

describe('ThemeThumbnail', () => {
  it('shows "Amazing" in the look over its background, with no particles and hidden from assistive technology', () => {
    render(
      <ThemeThumbnail
        look={look({
          background: 'mist',
          textCase: 'uppercase',
          fontWeight: 'semibold',
          particle: { enabled: true },
        })}
      />,
    );
    const thumbnail = document.querySelector<HTMLElement>('[data-slot="theme-thumbnail"]')!;
    expect(thumbnail.getAttribute('aria-hidden')).toBe('true');
    expect(thumbnail.classList.contains('quarn-bg-mist')).toBe(true);
    expect(thumbnail.querySelector('.quarn-fx-mist')).not.toBeNull();
    expect(thumbnail.querySelector('.quarn-fx-still')).not.toBeNull();
    expect(thumbnail.classList.contains('quarn-stage-still')).toBe(true);
    expect(thumbnail.querySelector('canvas')).toBeNull();
    const word = thumbnail.querySelector<HTMLElement>('.quarn-thumbnail-word')!;
    expect(word.textContent).toBe('Amazing');
    expect(word.style.textTransform).toBe('uppercase');
    expect(word.style.fontWeight).toBe('600');
  });

  it('takes its own word, class and custom colour', () => {
    render(
      <ThemeThumbnail
        look={look({ background: 'custom', customColor: '#336699' })}
        word="Grace"
        className="w-20"
      />,
    );
    const thumbnail = document.querySelector<HTMLElement>('[data-slot="theme-thumbnail"]')!;
    expect(thumbnail.textContent).toBe('Grace');
    expect(thumbnail.classList.contains('w-20')).toBe(true);
    expect(thumbnail.style.getPropertyValue('--quarn-custom')).toBe('#336699');
  });
});
