import { useCallback, useEffect, useRef } from 'react';
import { useRepositories } from '../../repositories';
import type { PresentationImport } from '../../media/add-media-button';
import { PLACEHOLDER_WORKSPACE_ID } from '../slide-image-path';
import type { SlideDeckItem, SlideFunctions } from '../slide-functions';
import {
  SLIDE_IMAGE_MAX_BYTES,
  uploadSlideImage,
  type SlideImageStore,
} from '../slide-image-store';
import { useSlideFunctions } from '../use-slide-functions';
import { importPptxDeck, type PptxImportOperations } from './pptx-import';
import { readPptxInWorker } from './pptx-worker-client';

/** The import's steps over the deck functions and picture store; `onSaved` gets the written deck. */
export function pptxImportOperations(
  functions: Pick<SlideFunctions, 'importSlideDeckFn'>,
  slideImages: SlideImageStore,
  workspaceId: string,
  onSaved: (deck: SlideDeckItem) => void,
): PptxImportOperations {
  return {
    uploadSlide: async (deckId, picture) => {
      if (picture.blob.size > SLIDE_IMAGE_MAX_BYTES)
        throw new Error('A slide image is too large (8 MB max)');
      return uploadSlideImage(slideImages, workspaceId, deckId, picture.blob, picture.mime);
    },
    createDeck: async (deckId, title, scenes) => {
      onSaved((await functions.importSlideDeckFn({ data: { deckId, title, scenes } })).deck);
    },
  };
}

/** The PowerPoint import bound to this window's deck functions and picture store. */
export function usePptxImport(
  workspaceId: string = PLACEHOLDER_WORKSPACE_ID,
): (file: File) => Promise<PresentationImport> {
  const { slideImages } = useRepositories();
  const functions = useSlideFunctions();
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return useCallback(
    async (file: File) => {
      let saved: SlideDeckItem | null = null;
      const result = await importPptxDeck(
        file,
        pptxImportOperations(functions, slideImages, workspaceId, (deck) => {
          saved = deck;
        }),
        readPptxInWorker,
      );
      if (saved === null) throw new Error('Unable to import slides');
      return { deck: saved, slideCount: result.count, capped: result.truncated };
    },
    [functions, slideImages, workspaceId],
  );
}
