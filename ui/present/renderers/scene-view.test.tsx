// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type {
  SceneBackground,
  SceneImageElement,
  SceneTextElement,
  SlideScene,
} from '../../library/slides/scene-types';
import { SceneView } from './scene-view';
import { sceneElementBox, sceneFontPx, sceneFontSize } from './scene-style';

afterEach(cleanup);

const text = (fields: Partial<SceneTextElement> = {}): SceneTextElement => ({
  id: 'title',
  type: 'text',
  x: 10,
  y: 20,
  w: 50,
  h: 30,
  text: 'Welcome\n  home',
  font: 'shrikhand',
  weight: 'bold',
  italic: false,
  size: 96,
  color: '#ffcc00',
  align: 'center',
  valign: 'bottom',
  shadow: false,
  background: null,
  ...fields,
});

const picture = (fields: Partial<SceneImageElement> = {}): SceneImageElement => ({
  id: 'logo',
  type: 'image',
  x: 60,
  y: 5,
  w: 30,
  h: 30,
  image: { path: '', src: 'http://localhost:17891/asset/%2Fm%2Flogo.png' },
  fit: 'contain',
  ...fields,
});

const scene = (background: SceneBackground, elements: SlideScene['elements'] = []): SlideScene => ({
  id: 'scene-1',
  background,
  elements,
});

const BLACK: SceneBackground = { type: 'color', color: '#101820' };
const q = <T extends Element = HTMLElement>(selector: string) =>
  document.querySelector<T & HTMLElement>(selector);
const all = (selector: string) => [...document.querySelectorAll<HTMLElement>(selector)];

describe('scene style rules', () => {
  it('sizes text in 1920ths of the stage width: 96 on a 960-wide stage is 48 px', () => {
    expect(sceneFontSize(96)).toBe('calc(96 * 100cqw / 1920)');
    expect(sceneFontPx(96, 960)).toBe(48);
  });

  it.each([
    ['no turn', { x: 1, y: 2, w: 3, h: 4 }, undefined],
    ['a turn of 0', { x: 1, y: 2, w: 3, h: 4, rotate: 0 }, undefined],
    ['a turn', { x: 1, y: 2, w: 3, h: 4, rotate: -12.5 }, 'rotate(-12.5deg)'],
  ])('places an element in percent of the stage, %s', (_case, box, transform) => {
    expect(sceneElementBox(box)).toEqual({
      position: 'absolute',
      left: '1%',
      top: '2%',
      width: '3%',
      height: '4%',
      transform,
    });
  });
});

describe('SceneView', () => {
  it('draws a text element in its font, weight, alignment, colour, size and place', () => {
    render(
      <SceneView scene={scene(BLACK, [text({ leading: 1.6, shadow: true, italic: true })])} />,
    );
    const element = q('[data-slot="scene-element"]')!;
    expect(element.style.left).toBe('10%');
    expect(element.style.top).toBe('20%');
    expect(element.style.width).toBe('50%');
    expect(element.style.height).toBe('30%');
    const box = element.firstElementChild as HTMLElement;
    expect(box.className).toBe('quarn-scene-text-box quarn-valign-bottom');
    expect(box.style.backgroundColor).toBe('');
    const paragraph = box.firstElementChild as HTMLElement;
    // Line breaks and leading spaces stay as typed.
    expect(paragraph.textContent).toBe('Welcome\n  home');
    expect(paragraph.className).toBe(
      'quarn-scene-text font-shrikhand quarn-weight-bold quarn-align-center quarn-italic',
    );
    expect(paragraph.style.color).toBe('rgb(255, 204, 0)');
    expect(paragraph.style.lineHeight).toBe('1.6');
    expect(paragraph.style.textShadow).toContain('0.35em');
  });

  it('gives a text box its background colour and the default leading of 1.15', () => {
    render(<SceneView scene={scene(BLACK, [text({ background: '#223344', font: 'outfit' })])} />);
    const box = q('.quarn-scene-text-box')!;
    expect(box.style.backgroundColor).toBe('rgb(34, 51, 68)');
    const paragraph = q('.quarn-scene-text')!;
    expect(paragraph.classList.contains('font-sans')).toBe(true);
    expect(paragraph.style.lineHeight).toBe('1.15');
    expect(paragraph.style.textShadow).toBe('');
  });

  it('draws elements in list order, the last in front, turned when they say so', () => {
    render(
      <SceneView
        scene={scene(BLACK, [picture({ id: 'back' }), text({ id: 'front', rotate: 15 })])}
      />,
    );
    const elements = all('[data-slot="scene-element"]');
    expect(elements.map((element) => element.dataset.elementId)).toEqual(['back', 'front']);
    expect(elements[0]!.style.transform).toBe('');
    expect(elements[1]!.style.transform).toBe('rotate(15deg)');
  });

  it('draws an image element contained or covering, at its opacity, and never draggable', () => {
    render(<SceneView scene={scene(BLACK, [picture({ fit: 'cover', opacity: 40 })])} />);
    const image = q<HTMLImageElement>('[data-slot="scene-element"] img')!;
    expect(image.getAttribute('src')).toBe('http://localhost:17891/asset/%2Fm%2Flogo.png');
    expect(image.className).toContain('quarn-fit-cover');
    expect(image.style.opacity).toBe('0.4');
    expect(image.getAttribute('draggable')).toBe('false');
  });

  it('shows the placeholder for an image element without a source instead of failing', () => {
    render(<SceneView scene={scene(BLACK, [picture({ image: { path: '', src: '' } })])} />);
    expect(q('[data-slot="scene-element"] img')).toBeNull();
    expect(q('[data-slot="scene-element"] [data-slot="image-placeholder"] svg')).not.toBeNull();
  });

  it('paints a colour background over the whole frame', () => {
    render(<SceneView scene={scene(BLACK)} />);
    expect(q('[data-slot="scene-background"]')!.style.backgroundColor).toBe('rgb(16, 24, 32)');
  });

  it.each([
    ['with a dim', 35, '0.35'],
    ['without a dim', 0, null],
  ])('lays an image background on black, %s', (_case, dim, opacity) => {
    render(
      <SceneView
        scene={scene({
          type: 'image',
          image: { path: '', src: 'https://example.org/sky.jpg' },
          fit: 'contain',
          dim,
        })}
      />,
    );
    const layer = q('[data-slot="scene-background"]')!;
    expect(layer.classList.contains('quarn-scene-dim')).toBe(true);
    expect(layer.querySelector('img')!.className).toContain('quarn-fit-contain');
    expect(q('[data-slot="scene-dim"]')?.style.opacity ?? null).toBe(opacity);
  });

  it('shows the placeholder for an image background without a source', () => {
    render(
      <SceneView
        scene={scene({ type: 'image', image: { path: '', src: '' }, fit: 'cover', dim: 0 })}
      />,
    );
    expect(q('[data-slot="scene-background"] [data-slot="image-placeholder"]')).not.toBeNull();
  });

  it.each([
    ['a custom colour', '#336699', '#336699'],
    ['no custom colour', null, '#1e3a5f'],
  ])('draws a custom theme background like a stage, with %s and no particles', (_c, color, css) => {
    render(
      <SceneView
        scene={scene({ type: 'theme', background: 'custom', themeId: null, customColor: color })}
      />,
    );
    const layer = q('[data-slot="scene-background"]')!;
    expect(layer.className).toBe('quarn-scene-layer quarn-stage quarn-bg-custom');
    expect(layer.style.getPropertyValue('--quarn-custom')).toBe(css);
    expect(layer.querySelector('[data-slot="stage-effects"]')!.className).toBe(
      'quarn-fx quarn-fx-custom quarn-fx-still',
    );
    expect(document.querySelector('canvas')).toBeNull();
  });

  it('draws a named theme background without a custom colour property', () => {
    render(
      <SceneView
        scene={scene({ type: 'theme', background: 'signal', themeId: null, customColor: null })}
      />,
    );
    const layer = q('[data-slot="scene-background"]')!;
    expect(layer.classList.contains('quarn-bg-signal')).toBe(true);
    expect(layer.style.getPropertyValue('--quarn-custom')).toBe('');
  });

  it('fits the frame inside a wrapper that carries the class, and fades a new scene in again', () => {
    const { rerender } = render(
      <SceneView scene={scene(BLACK, [text()])} fit animate className="preview">
        <span data-testid="extra" />
      </SceneView>,
    );
    const wrapper = q('[data-slot="scene-fit"]')!;
    expect(wrapper.className).toBe('quarn-scene-fit-wrap preview');
    expect(q('[data-slot="scene-view"]')!.className).toBe('quarn-scene quarn-scene-fit');
    // Extra children come last, above the elements.
    expect(q('[data-slot="scene-view"]')!.lastElementChild!.getAttribute('data-testid')).toBe(
      'extra',
    );
    const layer = q('[data-slot="scene-elements"]')!;
    expect(layer.className).toBe('quarn-scene-elements quarn-scene-animate');

    rerender(<SceneView scene={{ ...scene(BLACK, [text()]) }} fit animate className="preview" />);
    expect(q('[data-slot="scene-elements"]')).toBe(layer);
    rerender(<SceneView scene={{ ...scene(BLACK, [text()]), id: 'scene-2' }} fit animate />);
    expect(q('[data-slot="scene-elements"]')).not.toBe(layer);
  });

  it('without fit is the full-width frame itself, carrying the class, not animated', () => {
    render(<SceneView scene={scene(BLACK)} className="card" />);
    expect(q('[data-slot="scene-fit"]')).toBeNull();
    expect(q('[data-slot="scene-view"]')!.className).toBe('quarn-scene card');
    expect(q('[data-slot="scene-elements"]')!.className).toBe('quarn-scene-elements');
  });
});
