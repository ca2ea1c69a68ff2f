// The four starting layouts of a slide, and fresh copies of scenes and items.
import type { ThemeBackground } from '../themes/theme-look';
import type { SceneElement, SceneTextElement, SlideScene } from './scene-types';

export const SLIDE_TEMPLATE_IDS = ['blank', 'welcome', 'announcement', 'sermon'] as const;
export type SlideTemplateId = (typeof SLIDE_TEMPLATE_IDS)[number];

function newId(): string {
  return crypto.randomUUID();
}

/** The text item "Text" adds: centred white semibold on no background. */
export function newTextElement(
  changes: Partial<Omit<SceneTextElement, 'type'>> = {},
): SceneTextElement {
  return {
    id: newId(),
    type: 'text',
    x: 20,
    y: 40,
    w: 60,
    h: 20,
    text: 'Double-click to edit',
    font: 'outfit',
    weight: 'semibold',
    italic: false,
    size: 72,
    color: '#ffffff',
    align: 'center',
    valign: 'middle',
    shadow: false,
    background: null,
    ...changes,
  };
}

function themeScene(background: ThemeBackground, elements: SceneElement[]): SlideScene {
  return {
    id: newId(),
    background: { type: 'theme', background, themeId: null, customColor: null },
    elements,
  };
}

export interface SlideTemplate {
  id: SlideTemplateId;
  name: string;
  description: string;
  scene: () => SlideScene;
}

export const SLIDE_TEMPLATES: readonly SlideTemplate[] = [
  {
    id: 'blank',
    name: 'Blank',
    description: 'Empty slide on a dark stage',
    scene: () => themeScene('void', []),
  },
  {
    id: 'welcome',
    name: 'Welcome',
    description: 'Big centered greeting',
    scene: () =>
      themeScene('signal', [
        newTextElement({
          text: 'Welcome',
          x: 10,
          y: 28,
          w: 80,
          h: 26,
          font: 'syne',
          weight: 'bold',
          size: 180,
        }),
        newTextElement({
          text: "We're glad you're here",
          x: 15,
          y: 56,
          w: 70,
          h: 12,
          weight: 'regular',
          size: 52,
          color: '#d4d4d8',
        }),
      ]),
  },
  {
    id: 'announcement',
    name: 'Announcement',
    description: 'Eyebrow, headline, and details',
    scene: () =>
      themeScene('navy', [
        newTextElement({
          text: 'ANNOUNCEMENT',
          x: 8,
          y: 12,
          w: 60,
          h: 7,
          weight: 'semibold',
          size: 30,
          color: '#93c5fd',
          align: 'left',
          valign: 'top',
        }),
        newTextElement({
          text: 'Youth night this Friday',
          x: 8,
          y: 21,
          w: 80,
          h: 28,
          font: 'syne',
          weight: 'bold',
          size: 120,
          align: 'left',
          valign: 'top',
        }),
        newTextElement({
          text: '7 PM · Main hall\nPizza, games, and worship.',
          x: 8,
          y: 55,
          w: 60,
          h: 24,
          weight: 'regular',
          size: 48,
          color: '#d4d4d8',
          align: 'left',
          valign: 'top',
        }),
      ]),
  },
  {
    id: 'sermon',
    name: 'Sermon point',
    description: 'One point with a scripture reference',
    scene: () =>
      themeScene('void', [
        newTextElement({
          text: 'POINT 1',
          x: 20,
          y: 20,
          w: 60,
          h: 8,
          weight: 'semibold',
          size: 32,
          color: '#60a5fa',
        }),
        newTextElement({
          text: 'Grace meets us where we are.',
          x: 10,
          y: 30,
          w: 80,
          h: 36,
          font: 'syne',
          weight: 'bold',
          size: 120,
        }),
        newTextElement({
          text: 'Ephesians 2:8',
          x: 20,
          y: 70,
          w: 60,
          h: 9,
          weight: 'regular',
          size: 42,
          color: '#a1a1aa',
        }),
      ]),
  },
];

/** The template of that id; any other value means the blank one. */
export function slideTemplate(id: unknown): SlideTemplate {
  return SLIDE_TEMPLATES.find((template) => template.id === id) ?? SLIDE_TEMPLATES[0]!;
}

/** A new scene of the template, every id fresh. */
export function sceneFromTemplate(id: unknown): SlideScene {
  return slideTemplate(id).scene();
}

/** A copy of a scene with a new id and every item a new id. */
export function duplicateScene(scene: SlideScene): SlideScene {
  return {
    ...structuredClone(scene),
    id: newId(),
    elements: scene.elements.map((element) => ({ ...structuredClone(element), id: newId() })),
  };
}
