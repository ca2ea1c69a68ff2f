// The slide-deck server functions: create from a template, load for the
// editor (picture URLs filled in) and save. Each refuses bad data with the
// sentence the operator sees.
import {
  SLIDES_UNREADABLE,
  type SlideDeck,
  type SlideDeckRepository,
} from './slide-deck-repository';
import { defineServerFn } from '../server-functions/define-server-fn';
import { parseMediaTitle } from '../media/media-model';
import type { ThemeRecord } from '../themes/theme-look';
import { isUuid } from '../themes/uuid-pattern';
import { parseStoredScenes } from './scene-validation';
import type { SlideScene } from './scene-types';
import { PLACEHOLDER_WORKSPACE_ID } from './slide-image-path';
import { withSlideImageSources, type SlideImageStore } from './slide-image-store';
import { sceneFromTemplate } from './slide-templates';

/** A deck as the library hands it on: a media-item-shaped record of kind slides. */
export interface SlideDeckItem {
  id: string;
  title: string;
  kind: 'slides';
  slides: [];
  scenes: SlideScene[];
  slideCount: number;
  createdAt: string;
  updatedAt: string;
}

export function slideDeckItem(deck: SlideDeck): SlideDeckItem {
  return {
    id: deck.id,
    title: deck.title,
    kind: 'slides',
    slides: [],
    scenes: deck.scenes,
    slideCount: deck.scenes.length,
    createdAt: deck.createdAt,
    updatedAt: deck.updatedAt,
  };
}

export interface SlideFunctionServices {
  slides: SlideDeckRepository;
  images: SlideImageStore;
  listThemeRecords(): Promise<ThemeRecord[]>;
}

export interface LoadedSlideDeck {
  deck: SlideDeckItem;
  themes: ThemeRecord[];
  workspaceId: string;
}

export const SLIDES_NOT_FOUND = 'Slides not found';
export const UNABLE_TO_SAVE_SLIDES = 'Unable to save slides';

function parseDeckId(value: unknown): string {
  if (!isUuid(value)) throw new Error(SLIDES_NOT_FOUND);
  return value;
}

/** A stored-form scene list; one invalid scene refuses the whole save. */
export function parseScenesToSave(value: unknown): SlideScene[] {
  if (!Array.isArray(value) || value.length === 0) throw new Error(UNABLE_TO_SAVE_SLIDES);
  const scenes = parseStoredScenes(value);
  if (scenes.length !== value.length) throw new Error(UNABLE_TO_SAVE_SLIDES);
  return scenes;
}

/** A deck's id, title and scenes as a save or an import hands them in. */
function parseDeckToSave(data: Record<string, unknown>) {
  return {
    deckId: parseDeckId(data.deckId),
    title: parseMediaTitle(data.title),
    scenes: parseScenesToSave(data.scenes),
  };
}

export function slideFunctions(services: SlideFunctionServices) {
  const createSlideDeckFn = defineServerFn({
    refusal: 'Unable to create slides',
    validate: (data) => ({ title: parseMediaTitle(data.title), template: data.template }),
    handler: async ({ title, template }) => {
      const deck = await services.slides.create({ title, scenes: [sceneFromTemplate(template)] });
      return { deck: slideDeckItem(deck) };
    },
  });

  const loadSlideDeckFn = defineServerFn({
    refusal: SLIDES_NOT_FOUND,
    validate: (data) => ({ deckId: parseDeckId(data.deckId) }),
    handler: async ({ deckId }): Promise<LoadedSlideDeck> => {
      const deck = await services.slides.get(deckId);
      if (deck === null) throw new Error(SLIDES_NOT_FOUND);
      // Opened as a blank deck, the next save would replace what is stored.
      if (!deck.readable) throw new Error(SLIDES_UNREADABLE);
      const scenes = await withSlideImageSources(deck.scenes, (path) => services.images.src(path));
      return {
        deck: slideDeckItem({ ...deck, scenes }),
        themes: await services.listThemeRecords(),
        workspaceId: PLACEHOLDER_WORKSPACE_ID,
      };
    },
  });

  const saveSlideDeckFn = defineServerFn({
    refusal: UNABLE_TO_SAVE_SLIDES,
    validate: parseDeckToSave,
    handler: async ({ deckId, title, scenes }) => {
      const deck = await services.slides.update(deckId, { title, scenes });
      return { deck: slideDeckItem(deck) };
    },
  });

  // A whole deck in one write, under the id its pictures were stored under,
  // so no reader ever sees it half made.
  const importSlideDeckFn = defineServerFn({
    refusal: UNABLE_TO_SAVE_SLIDES,
    validate: parseDeckToSave,
    handler: async ({ deckId, title, scenes }) => {
      const deck = await services.slides.create({ id: deckId, title, scenes });
      return { deck: slideDeckItem(deck) };
    },
  });

  return { createSlideDeckFn, importSlideDeckFn, loadSlideDeckFn, saveSlideDeckFn };
}

export type SlideFunctions = ReturnType<typeof slideFunctions>;
