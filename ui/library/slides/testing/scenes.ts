// Small valid scene lists in the stored form.
import type { SlideScene } from '../scene-types';

export function textScene(id: string, words = 'Welcome'): SlideScene {
  return {
    id,
    background: { type: 'color', color: '#101010' },
    elements: [
      {
        id: 'title',
        type: 'text',
        x: 10,
        y: 20,
        w: 80,
        h: 30,
        text: words,
        font: 'outfit',
        weight: 'bold',
        italic: false,
        size: 96,
        color: '#ffffff',
        align: 'center',
        valign: 'middle',
        shadow: false,
        background: null,
      },
    ],
  };
}

export function scenes(count: number): SlideScene[] {
  return Array.from({ length: count }, (_, index) => textScene(`s${index}`, `Slide ${index}`));
}
