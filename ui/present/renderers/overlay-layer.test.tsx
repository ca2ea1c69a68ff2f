// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newTextOverlay, newYouTubeOverlay } from '../overlays/overlay-defaults';
import {
  parseOverlaySet,
  type ImageOverlay,
  type OverlayItem,
  type OverlaySet,
  type TextOverlay,
  type YouTubeOverlay,
} from '../overlays/overlay-model';
import { normalizeThemeLook } from '../../library/themes/look-reader';
import { OverlayLayer, type OverlayInteraction } from './overlay-layer';
import { YouTubeOverlayPlayer } from './youtube-overlay-player';

const PROGRAM = '0f8b7c2e-4a1d-4e3b-9c5f-1a2b3c4d5e6f';
const LOOK = normalizeThemeLook({ fontFamily: 'syne' });

const textItem = (fields: Partial<TextOverlay> = {}): TextOverlay => ({
  ...newTextOverlay(0),
  id: '11111111-1111-4111-8111-111111111111',
  ...fields,
});
const imageItem = (fields: Partial<ImageOverlay> = {}): ImageOverlay => ({
  id: '22222222-2222-4222-8222-222222222222',
  type: 'image',
  x: 72,
  y: 8,
  w: 18,
  h: 18,
  opacity: 80,
  visible: true,
  locked: false,
  image: { src: 'http://localhost:17891/asset/%2Fm%2Flogo.png', fit: 'cover' },
  ...fields,
});
const videoItem = (fields: Partial<YouTubeOverlay> = {}): YouTubeOverlay => ({
  ...newYouTubeOverlay(0),
  id: '33333333-3333-4333-8333-333333333333',
  videoId: 'dQw4w9WgXcQ',
  start: 30,
  ...fields,
});

/** A set read through the real checks, as the output window receives it. */
function overlaySet(items: OverlayItem[], fields: Partial<OverlaySet> = {}): OverlaySet {
  const set = parseOverlaySet({ rev: 3, hidden: false, programId: PROGRAM, items, ...fields });
  if (set === null) throw new Error('fixture set is invalid');
  return set;
}

const q = (selector: string) => document.querySelector<HTMLElement>(selector);
const items = () => [...document.querySelectorAll<HTMLElement>('[data-slot="overlay-item"]')];

let frames: FrameRequestCallback[] = [];
beforeEach(() => {
  frames = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => {
    frames.push(callback);
    return frames.length;
  });
  vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});
const nextFrame = () =>
  act(() => {
    const pending = frames;
    frames = [];
    pending.forEach((callback) => callback(0));
  });

describe('OverlayLayer: what is drawn', () => {
  it.each([
    ['no set', null, {}],
    ['blackout', overlaySet([textItem()]), { blackout: true }],
    ['a hidden set', overlaySet([textItem()], { hidden: true }), {}],
    ['only invisible items', overlaySet([textItem({ visible: false })]), {}],
  ])('draws nothing at all for %s', (_case, set, props) => {
    const { container } = render(<OverlayLayer set={set} look={LOOK} mode="live" {...props} />);
    expect(container.innerHTML).toBe('');
  });

  it('draws a hidden set in the editor when it asks to show hidden sets', () => {
    render(
      <OverlayLayer
        set={overlaySet([textItem()], { hidden: true })}
        look={LOOK}
        mode="preview"
        showWhenHidden
      />,
    );
    expect(items()).toHaveLength(1);
  });

  it('skips a damaged item and draws the rest', () => {
    const set = overlaySet([textItem()]);
    const damaged = {
      ...set,
      items: [{ id: 'x', type: 'sticker' }, ...set.items] as OverlayItem[],
    };
    render(<OverlayLayer set={damaged} look={LOOK} mode="live" />);
    expect(items().map((item) => item.dataset.kind)).toEqual(['text']);
  });

  it('draws a text item on its plate, placed, in the look font, white for theme colour', () => {
    const item = textItem({
      font: 'theme',
      color: 'theme',
      weight: 'bold',
      valign: 'middle',
      align: 'center',
      opacity: 60,
      plate: 'solid',
      text: 'Welcome\nfriends',
    });
    render(<OverlayLayer set={overlaySet([item])} look={LOOK} mode="live" />);
    const box = items()[0]!;
    expect([box.style.left, box.style.top, box.style.width, box.style.minHeight]).toEqual([
      '5%',
      '78%',
      '52%',
      '12%',
    ]);
    expect(box.style.height).toBe('');
    expect(box.style.backgroundColor).toBe('rgba(20, 20, 20, 0.933)');
    expect(box.style.borderRadius).toBe('0.35em');
    const inner = box.querySelector<HTMLElement>('.quarn-overlay-text-inner')!;
    // The plate is laid a second time on the inner column.
    expect(inner.style.backgroundColor).toBe('rgba(20, 20, 20, 0.933)');
    expect(inner.style.justifyContent).toBe('center');
    expect(inner.style.textAlign).toBe('center');
    expect(inner.style.fontWeight).toBe('700');
    expect(inner.style.fontFamily).toContain('Syne Variable');
    const paragraph = inner.querySelector<HTMLElement>('.quarn-overlay-text')!;
    expect(paragraph.textContent).toBe('Welcome\nfriends');
    expect(paragraph.style.color).toBe('rgb(255, 255, 255)');
    expect(paragraph.style.opacity).toBe('0.6');
    expect(paragraph.style.textShadow).toBe('');
  });

  it.each([
    ['scrim', 'rgba(0, 0, 0, 0.72)', '0.35em', false],
    ['shadow', '', '', true],
    ['none', '', '', false],
  ] as const)('gives a %s plate its colour and corners', (plate, color, radius, shadow) => {
    render(
      <OverlayLayer
        set={overlaySet([textItem({ plate, font: 'outfit', color: '#ff0000' })])}
        look={LOOK}
        mode="live"
      />,
    );
    const box = items()[0]!;
    expect(box.style.backgroundColor).toBe(color);
    expect(box.style.borderRadius).toBe(radius);
    const paragraph = box.querySelector<HTMLElement>('.quarn-overlay-text')!;
    expect(paragraph.style.color).toBe('rgb(255, 0, 0)');
    expect(paragraph.style.textShadow !== '').toBe(shadow);
    expect(box.querySelector<HTMLElement>('.quarn-overlay-text-inner')!.style.fontFamily).toContain(
      'Outfit Variable',
    );
  });

  it.each([
    ['live', 56],
    ['thumb', 56 * 0.35],
  ] as const)('sizes text in stage units in %s mode', (mode, px) => {
    render(<OverlayLayer set={overlaySet([textItem()])} look={LOOK} mode={mode} />);
    const size = q('.quarn-overlay-text')!.style.fontSize;
    // jsdom folds the calc into one cqw figure: px of the 1920-wide stage.
    const cqw = Number(/^calc\(([\d.]+)cqw\)$/.exec(size)?.[1]);
    expect(cqw * 19.2).toBeCloseTo(px, 6);
  });

  it('draws an image item covering or contained, decoded asynchronously, at its opacity', () => {
    render(
      <OverlayLayer
        set={overlaySet([
          imageItem(),
          imageItem({
            id: '44444444-4444-4444-8444-444444444444',
            image: { src: 'https://example.org/a.png', fit: 'contain' },
          }),
        ])}
        look={LOOK}
        mode="preview"
      />,
    );
    const [cover, contain] = [...document.querySelectorAll<HTMLImageElement>('img')];
    expect(cover!.getAttribute('src')).toBe('http://localhost:17891/asset/%2Fm%2Flogo.png');
    expect(cover!.className).toContain('quarn-fit-cover');
    expect(cover!.getAttribute('decoding')).toBe('async');
    expect(cover!.style.opacity).toBe('0.8');
    expect(contain!.className).toContain('quarn-fit-contain');
    expect(items()[0]!.style.height).toBe('18%');
  });

  it('lets pointer input through only for an interactive layer or a live YouTube player', () => {
    const set = overlaySet([textItem(), imageItem(), videoItem()]);
    const pointers = () => items().map((item) => item.classList.contains('quarn-overlay-pointer'));
    const { rerender } = render(<OverlayLayer set={set} look={LOOK} mode="live" />);
    expect(pointers()).toEqual([false, false, true]);
    const interactive = { selectedId: null, onSelect: vi.fn(), onDragStart: vi.fn() };
    rerender(<OverlayLayer set={set} look={LOOK} mode="preview" interactive={interactive} />);
    expect(pointers()).toEqual([true, true, true]);
    rerender(<OverlayLayer set={set} look={LOOK} mode="thumb" interactive={interactive} />);
    expect(pointers()).toEqual([true, false, true]);
  });

  it('is hidden from assistive technology except live, and frames itself unless embedded', () => {
    const set = overlaySet([textItem()]);
    const { rerender } = render(<OverlayLayer set={set} look={LOOK} mode="live" />);
    expect(q('[data-slot="overlay-layer"]')!.getAttribute('aria-hidden')).toBeNull();
    expect(q('[data-slot="overlay-layer"] > [data-slot="stage-frame"]')).not.toBeNull();
    rerender(<OverlayLayer set={set} look={LOOK} mode="preview" embedded />);
    expect(q('[data-slot="overlay-layer"]')!.getAttribute('aria-hidden')).toBe('true');
    expect(q('[data-slot="stage-frame"]')).toBeNull();
    expect(q('[data-slot="overlay-layer"] > [data-slot="overlay-item"]')).not.toBeNull();
  });
});

describe('OverlayLayer: fading in', () => {
  it('fades in again for a new key, and not for the same set sent again', () => {
    const set = overlaySet([textItem()]);
    const { rerender } = render(<OverlayLayer set={set} look={LOOK} mode="live" fadeKey={3} />);
    const layer = q('[data-slot="overlay-layer"]')!;
    expect(layer.style.opacity).toBe('0');
    nextFrame();
    expect(layer.style.opacity).toBe('1');
    expect(layer.style.transition).toBe('opacity 150ms ease-out');

    rerender(<OverlayLayer set={{ ...set }} look={LOOK} mode="live" fadeKey={3} />);
    expect(layer.style.opacity).toBe('1');
    expect(frames).toHaveLength(0);

    rerender(<OverlayLayer set={{ ...set, rev: 4 }} look={LOOK} mode="live" fadeKey={4} />);
    expect(layer.style.opacity).toBe('0');
    nextFrame();
    expect(layer.style.opacity).toBe('1');
  });
});

describe('OverlayLayer: the overlay editor', () => {
  const editor = (selectedId: string | null): OverlayInteraction => ({
    selectedId,
    onSelect: vi.fn(),
    onDragStart: vi.fn(),
  });

  it.each([
    [
      'above an item lower than 10 %',
      textItem(),
      'quarn-overlay-box-label-above',
      'x 5 · y 78 · 52×12%',
    ],
    [
      'below an item near the top',
      textItem({ y: 4.6, x: 12.5 }),
      'quarn-overlay-box-label-below',
      'x 13 · y 5 · 52×12%',
    ],
  ])('outlines the selected item and labels its box %s', (_case, item, side, label) => {
    render(
      <OverlayLayer
        set={overlaySet([item])}
        look={LOOK}
        mode="preview"
        interactive={editor(item.id)}
      />,
    );
    expect(items()[0]!.classList.contains('quarn-overlay-selected')).toBe(true);
    const tag = q('[data-slot="overlay-box-label"]')!;
    expect(tag.textContent).toBe(label);
    expect(tag.classList.contains(side)).toBe(true);
  });

  it('selects an unlocked item on a press and starts a drag with its box; a locked one stays put', () => {
    const interaction = editor(null);
    const locked = imageItem({ locked: true });
    render(
      <OverlayLayer
        set={overlaySet([textItem(), locked])}
        look={LOOK}
        mode="preview"
        interactive={interaction}
      />,
    );
    expect(q('[data-slot="overlay-box-label"]')).toBeNull();
    fireEvent.pointerDown(items()[0]!);
    expect(interaction.onSelect).toHaveBeenCalledWith(textItem().id);
    // jsdom lays nothing out, so the box falls back to the item's own.
    expect(interaction.onDragStart).toHaveBeenCalledWith(
      textItem().id,
      { x: 5, y: 78, w: 52, h: 12 },
      expect.anything(),
    );
    fireEvent.pointerDown(items()[1]!);
    expect(interaction.onSelect).toHaveBeenCalledTimes(1);
  });
});

describe('YouTube overlays', () => {
  const frame = () => document.querySelector<HTMLIFrameElement>('iframe');

  it('plays live in the privacy-enhanced embed with the item’s start, muted, autoplaying', () => {
    render(<OverlayLayer set={overlaySet([videoItem({ loop: true })])} look={LOOK} mode="live" />);
    const player = frame()!;
    const address = new URL(player.src);
    expect(address.origin).toBe('https://www.youtube-nocookie.com');
    expect(address.pathname).toBe('/embed/dQw4w9WgXcQ');
    expect(Object.fromEntries(address.searchParams)).toEqual({
      autoplay: '1',
      mute: '1',
      start: '30',
      loop: '1',
      playlist: 'dQw4w9WgXcQ',
      controls: '0',
      rel: '0',
      playsinline: '1',
      modestbranding: '1',
      enablejsapi: '1',
      origin: 'https://quarn.app',
    });
    expect(player.title).toBe('YouTube overlay');
    expect(player.getAttribute('allow')).toBe(
      'accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture; web-share',
    );
    expect(player.getAttribute('referrerpolicy')).toBe('strict-origin-when-cross-origin');
  });

  it('does not autoplay an item that asks not to, even live', () => {
    render(
      <OverlayLayer
        set={overlaySet([videoItem({ autoplayOnApply: false, controlsHidden: false })])}
        look={LOOK}
        mode="live"
      />,
    );
    const query = new URL(frame()!.src).searchParams;
    expect(query.has('autoplay')).toBe(false);
    expect(query.get('controls')).toBe('1');
  });

  it.each([
    ['a preview', 'preview', 'dQw4w9WgXcQ'],
    ['a thumbnail', 'thumb', 'dQw4w9WgXcQ'],
    ['an invalid id, even live', 'live', 'not-an-id'],
  ] as const)('shows the poster for %s', (_case, mode, videoId) => {
    const set = overlaySet([videoItem()]);
    const item = { ...set.items[0]!, videoId } as YouTubeOverlay;
    render(<OverlayLayer set={{ ...set, items: [item] }} look={LOOK} mode={mode} />);
    expect(frame()).toBeNull();
    expect(q('[data-slot="youtube-poster"]')!.textContent).toBe('YouTube');
  });

  it('recreates the frame for a new start, and keeps it for a new opacity', () => {
    const { rerender } = render(
      <YouTubeOverlayPlayer item={videoItem()} render="frame" autoplay soundOn={false} />,
    );
    const first = frame();
    rerender(
      <YouTubeOverlayPlayer
        item={videoItem({ opacity: 50 })}
        render="frame"
        autoplay
        soundOn={false}
      />,
    );
    expect(frame()).toBe(first);
    expect(first!.style.opacity).toBe('0.5');
    rerender(
      <YouTubeOverlayPlayer
        item={videoItem({ start: 90 })}
        render="frame"
        autoplay
        soundOn={false}
      />,
    );
    expect(frame()).not.toBe(first);
  });

  it('tells the player to unmute, turn up and play with sound on, and to mute with it off', () => {
    const sent: unknown[][] = [];
    const { rerender } = render(
      <YouTubeOverlayPlayer
        item={videoItem({ muted: false })}
        render="frame"
        autoplay
        soundOn={false}
      />,
    );
    const target = frame()!.contentWindow!;
    const post = vi.spyOn(target, 'postMessage').mockImplementation((...args: unknown[]) => {
      sent.push(args);
    });
    rerender(
      <YouTubeOverlayPlayer item={videoItem({ muted: false })} render="frame" autoplay soundOn />,
    );
    const toPlayer = (func: string, args: unknown[] = []) => [
      JSON.stringify({ event: 'command', func, args }),
      'https://www.youtube-nocookie.com',
    ];
    expect(sent).toEqual([toPlayer('unMute'), toPlayer('setVolume', [100]), toPlayer('playVideo')]);

    sent.length = 0;
    rerender(
      <YouTubeOverlayPlayer
        item={videoItem({ muted: false })}
        render="frame"
        autoplay
        soundOn={false}
      />,
    );
    expect(sent).toEqual([toPlayer('mute')]);
    expect(post).toHaveBeenCalledTimes(4);
  });

  it('keeps the sound off in the audience output, which forces mute', () => {
    const set = overlaySet([videoItem({ muted: false })]);
    const { rerender } = render(<OverlayLayer set={set} look={LOOK} mode="live" />);
    const sent: string[] = [];
    vi.spyOn(frame()!.contentWindow!, 'postMessage').mockImplementation((message: unknown) => {
      sent.push((JSON.parse(message as string) as { func: string }).func);
    });
    rerender(
      <OverlayLayer
        set={set}
        look={LOOK}
        mode="live"
        youtube={{ render: 'frame', forceMute: true, autoplay: true }}
      />,
    );
    fireEvent.load(frame()!);
    expect(sent).toEqual(['mute']);
    rerender(
      <OverlayLayer
        set={set}
        look={LOOK}
        mode="live"
        youtube={{ render: 'frame', forceMute: false, autoplay: true }}
      />,
    );
    expect(sent.slice(1)).toEqual(['unMute', 'setVolume', 'playVideo']);
  });
});
