// Converting scene lists between the stored form (image paths) and the display form
// (image URLs), and the short text that stands for a scene in lists.

import type { SceneBackground, SceneElement, SceneImageRef, SlideScene } from './scene-types';

type ImageForm = (image: SceneImageRef) => SceneImageRef;

const pathOnly: ImageForm = (image) => ({ path: image.path, src: '' });
const srcOnly: ImageForm = (image) => ({ path: '', src: image.src });

function convertBackground(background: SceneBackground, form: ImageForm): SceneBackground {
  return background.type === 'image'
    ? { ...background, image: form(background.image) }
    : { ...background };
}

function convertElement(element: SceneElement, form: ImageForm): SceneElement {
  return element.type === 'image' ? { ...element, image: form(element.image) } : { ...element };
}

function convert(scenes: readonly SlideScene[], form: ImageForm): SlideScene[] {
  return scenes.map((scene) => ({
    ...scene,
    background: convertBackground(scene.background, form),
    elements: scene.elements.map((element) => convertElement(element, form)),
  }));
}

/** Every image reference keeps only its storage path. */
export function scenesForStorage(scenes: readonly SlideScene[]): SlideScene[] {
  return convert(scenes, pathOnly);
}

/** Every image reference keeps only its display URL. */
export function scenesForDisplay(scenes: readonly SlideScene[]): SlideScene[] {
  return convert(scenes, srcOnly);
}

const SUMMARY_LINE_MAX = 80;

/** The first text lines of a scene, in drawing order, each cut to 80 characters. */
export function sceneSummaryLines(scene: Pick<SlideScene, 'elements'>, limit = 3): string[] {
  const lines: string[] = [];
  if (limit <= 0) return lines;
  for (const element of scene.elements) {
    if (element.type !== 'text') continue;
    for (const raw of element.text.split('\n')) {
      const line = raw.trim();
      if (line.length === 0) continue;
      lines.push(line.length > SUMMARY_LINE_MAX ? `${line.slice(0, SUMMARY_LINE_MAX - 1)}…` : line);
      if (lines.length >= limit) return lines;
    }
  }
  return lines;
}
