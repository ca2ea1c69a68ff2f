import { useCallback, useEffect, useRef } from 'react';
import { useRepositories } from '../../repositories';
import type { PresentationImport } from '../../media/add-media-button';
import { PLACEHOLDER_WORKSPACE_ID } from '../slide-image-path';
import { SLIDE_IMAGE_MAX_BYTES, uploadSlideImage } from '../slide-image-store';
import { useSlideFunctions } from '../use-slide-functions';
import { importPptxDeck } from './pptx-import';
import { readPptxInWorker } from './pptx-worker-client';

/** The PowerPoint import bound to this window's deck functions and picture store. */
export function usePptxImport(
  workspaceId: string = PLACEHOLDER_WORKSPACE_ID,
): (file: File) => Promise<PresentationImport> {
  const { slides, slideImages } = useRepositories();
  const { createSlideDeckFn, saveSlideDeckFn } = useSlideFunctions();
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return useCallback(
    async (file: File) => {
      let saved: Awaited<ReturnType<typeof saveSlideDeckFn>>['deck'] | null = null;
      const result = await importPptxDeck(
        file,
        {
          createDeck: async (title) =>
            (await createSlideDeckFn({ data: { title, template: 'blank' } })).deck.id,
          uploadSlide: async (deckId, picture) => {
            if (picture.blob.size > SLIDE_IMAGE_MAX_BYTES)
              throw new Error('A slide image is too large (8 MB max)');
            return uploadSlideImage(slideImages, workspaceId, deckId, picture.blob, picture.mime);
          },
          saveScenes: async (deckId, title, scenes) => {
            saved = (await saveSlideDeckFn({ data: { deckId, title, scenes } })).deck;
          },
          deleteDeck: (deckId) => slides.delete(deckId),
        },
        readPptxInWorker,
      );
      if (saved === null) throw new Error('Unable to import slides');
      return { deck: saved, slideCount: result.count, capped: result.truncated };
    },
    [createSlideDeckFn, saveSlideDeckFn, slideImages, slides, workspaceId],
  );
}
