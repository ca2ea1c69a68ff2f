// @vitest-environment jsdom
// The inspector's two sliders driven from the keyboard, the way an operator
// without a mouse moves them: each change reaches the editor with the key that
// merges a run of them into one undo step.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import type { SceneTextElement, SlideScene } from '../scene-types';
import { newTextElement } from '../slide-templates';
import { SlideInspector } from './slide-inspector';

// A new text item, 72 px.
const TEXT = newTextElement({ id: 't1' });

const SCENE: SlideScene = {
  id: 's1',
  background: { type: 'image', image: { path: 'p.png', src: '' }, fit: 'cover', dim: 20 },
  elements: [TEXT],
};

/** Every change the inspector hands up: the value it set and the coalescing key. */
type Change = [number, string | null | undefined];

function Harness({ changes, selected }: { changes: Change[]; selected: boolean }) {
  const [scene, setScene] = useState(SCENE);
  const noop = () => undefined;
  const element = scene.elements[0] as SceneTextElement;
  return (
    <SlideInspector
      scene={scene}
      selected={selected ? element : null}
      themes={[]}
      onElement={(id, change, key) => {
        const next = change(element) as SceneTextElement;
        changes.push([next.size, key]);
        setScene({ ...scene, elements: [next] });
        expect(id).toBe(TEXT.id);
      }}
      onScene={(change, key) => {
        const next = change(scene);
        if (next.background.type === 'image') changes.push([next.background.dim, key]);
        setScene(next);
      }}
      onLayer={noop}
      onDuplicate={noop}
      onDelete={noop}
      onReplaceImage={noop}
      onUploadBackground={noop}
      onUseAsBackground={noop}
    />
  );
}

// jsdom has no ResizeObserver; the kit's slider thumbs measure themselves with one.
window.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

afterEach(cleanup);

describe('inspector sliders', () => {
  it.each([
    ['Size slider', true, 72, 'size:t1', [73, 400, 399, 12, 22]],
    ['Darken', false, 20, 'bg-dim', [25, 80, 75, 0, 50]],
  ] as const)('%s moves by its step and stops at its ends', (name, selected, start, key, seen) => {
    const changes: Change[] = [];
    render(<Harness changes={changes} selected={selected} />);
    const thumb = screen.getByRole('slider', { name });
    expect(thumb.getAttribute('aria-valuenow')).toBe(String(start));
    for (const press of ['ArrowRight', 'End', 'ArrowLeft', 'Home', 'PageUp'])
      fireEvent.keyDown(thumb, { key: press });
    expect(changes).toEqual(seen.map((value) => [value, key]));
    expect(thumb.getAttribute('aria-valuenow')).toBe(String(seen[seen.length - 1]));
    // Past either end nothing more is handed up.
    fireEvent.keyDown(thumb, { key: 'Home' });
    fireEvent.keyDown(thumb, { key: 'ArrowLeft' });
    expect(changes.slice(seen.length)).toEqual([[seen[3], key]]);
  });
});
