// The deck editor's document and the changes made to it. Each change answers
// a new document (never edits in place) or the sentence that refuses it.
import { clampElementBox, moveListItem, type ElementBox } from '../element-frames';
import {
  SCENE_MAX_ELEMENTS,
  SCENE_MAX_SCENES,
  type SceneElement,
  type SlideScene,
} from '../scene-types';

export interface DeckDocument {
  title: string;
  scenes: SlideScene[];
}

export const TOO_MANY_ITEMS = 'A slide holds up to 30 items';
export const TOO_MANY_SLIDES = 'Up to 40 slides per deck';
export const SAVED_TITLE_MAX = 200;

export type Change = { ok: true; doc: DeckDocument } | { ok: false; message: string };

export function mapScene(
  doc: DeckDocument,
  index: number,
  change: (scene: SlideScene) => SlideScene,
): DeckDocument {
  return { ...doc, scenes: doc.scenes.map((scene, at) => (at === index ? change(scene) : scene)) };
}

export function mapElement(
  doc: DeckDocument,
  index: number,
  id: string,
  change: (element: SceneElement) => SceneElement,
): DeckDocument {
  return mapScene(doc, index, (scene) => ({
    ...scene,
    elements: scene.elements.map((element) => (element.id === id ? change(element) : element)),
  }));
}

export function addElements(
  doc: DeckDocument,
  index: number,
  elements: readonly SceneElement[],
): Change {
  const scene = doc.scenes[index];
  if (scene === undefined) return { ok: false, message: TOO_MANY_ITEMS };
  if (scene.elements.length + elements.length > SCENE_MAX_ELEMENTS)
    return { ok: false, message: TOO_MANY_ITEMS };
  return {
    ok: true,
    doc: mapScene(doc, index, (current) => ({
      ...current,
      elements: [...current.elements, ...elements],
    })),
  };
}

export function removeElement(doc: DeckDocument, index: number, id: string): DeckDocument {
  return mapScene(doc, index, (scene) => ({
    ...scene,
    elements: scene.elements.filter((element) => element.id !== id),
  }));
}

/** A copy with a new id, moved by the offset in percent and kept within the frame limits. */
export function copyElement(element: SceneElement, offset: number): SceneElement {
  const box = clampElementBox({
    x: element.x + offset,
    y: element.y + offset,
    w: element.w,
    h: element.h,
  });
  return { ...structuredClone(element), id: crypto.randomUUID(), ...box };
}

/** A move of the item by (dx, dy) percent, kept within the frame limits. */
export function nudgeElement(element: SceneElement, dx: number, dy: number): SceneElement {
  return {
    ...element,
    ...clampElementBox({ x: element.x + dx, y: element.y + dy, w: element.w, h: element.h }),
  };
}

export function withBox(element: SceneElement, box: ElementBox): SceneElement {
  return { ...element, ...clampElementBox(box) };
}

export function insertScene(doc: DeckDocument, after: number, scene: SlideScene): Change {
  if (doc.scenes.length >= SCENE_MAX_SCENES) return { ok: false, message: TOO_MANY_SLIDES };
  const scenes = [...doc.scenes];
  scenes.splice(after + 1, 0, scene);
  return { ok: true, doc: { ...doc, scenes } };
}

export function deleteScene(doc: DeckDocument, index: number): DeckDocument {
  if (doc.scenes.length <= 1) return doc;
  return { ...doc, scenes: doc.scenes.filter((_scene, at) => at !== index) };
}

export function moveScene(doc: DeckDocument, from: number, to: number): DeckDocument {
  return { ...doc, scenes: moveListItem(doc.scenes, from, to) };
}

/** The title a save writes: trimmed, cut to 200, "Untitled slides" when empty. */
export function titleToSave(title: string): string {
  const trimmed = title.trim().slice(0, SAVED_TITLE_MAX).trim();
  return trimmed === '' ? 'Untitled slides' : trimmed;
}
