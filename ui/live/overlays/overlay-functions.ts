// The server functions the run deck loads and stores its applied overlay set
// with. The set lives in the live-state row, so it stays on the screens when
// the deck closes and belongs to whichever program that row names.
import type { LiveRepositories } from '../repositories';
import { defineServerFn } from '../../library/server-functions/define-server-fn';
import { parseProgramId, textForm } from '../../library/server-functions/validators';
import {
  emptyOverlaySet,
  OVERLAY_ITEM_LIMIT,
  OVERLAY_REV_LIMIT,
  parseOverlayItems,
  type OverlaySet,
} from '../../present/overlays/overlay-model';
import { findYouTubeVideoId } from '../../present/overlays/youtube-link';

export interface OverlayFunctionDeps {
  repositories: Pick<LiveRepositories, 'present'>;
}

export const INVALID_OVERLAY_REQUEST = 'Invalid overlay request';
export const INVALID_OVERLAY_SET = 'Invalid overlay set';

export type SaveOverlaysResult =
  | { ok: true; set: OverlaySet; rev: number; hidden: boolean; programId: string }
  | { error: string };

function refuseRequest(): never {
  throw new Error(INVALID_OVERLAY_REQUEST);
}

function readBaseRev(value: unknown): number {
  if (!Number.isInteger(value)) refuseRequest();
  const rev = value as number;
  return rev >= 0 && rev <= OVERLAY_REV_LIMIT ? rev : refuseRequest();
}

function readItemArray(value: unknown): unknown[] {
  return Array.isArray(value) && value.length <= OVERLAY_ITEM_LIMIT ? value : refuseRequest();
}

export function createOverlayFunctions({ repositories }: OverlayFunctionDeps) {
  const present = () => repositories.present;

  return {
    getProgramOverlaysFn: defineServerFn({
      refusal: 'Invalid program',
      validate: (data) => ({ programId: parseProgramId(data.programId) }),
      handler: async ({ programId }): Promise<OverlaySet> => {
        const live = await present().load();
        if (live.programId !== programId) return emptyOverlaySet(programId);
        return {
          rev: live.overlaysRev,
          hidden: live.overlaysHidden,
          programId,
          items: live.overlays,
        };
      },
    }),

    saveProgramOverlaysFn: defineServerFn({
      refusal: INVALID_OVERLAY_REQUEST,
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        // Accepted but not compared with the stored revision: the last save wins.
        baseRev: readBaseRev(data.baseRev),
        hidden: data.hidden === true,
        items: readItemArray(data.items),
        hideOnly: data.hideOnly === true,
      }),
      handler: async ({ programId, hidden, items, hideOnly }): Promise<SaveOverlaysResult> => {
        const checked = parseOverlayItems(items);
        if (checked === null) return { error: INVALID_OVERLAY_SET };
        // A hide or show leaves the items and the revision as stored, so the
        // screens keep the same set and do not fade it in again.
        await present().save(
          hideOnly
            ? { overlaysHidden: hidden }
            : { programId, overlays: checked, overlaysHidden: hidden },
        );
        const { overlaysRev: rev } = await present().load();
        const set: OverlaySet = { rev, hidden, programId, items: checked };
        return { ok: true, set, rev, hidden, programId };
      },
    }),

    resolveYouTubeLinkFn: defineServerFn({
      refusal: 'Invalid URL',
      validate: (data) => ({ url: textForm(data.url) }),
      handler: ({ url }) => Promise.resolve({ videoId: findYouTubeVideoId(url) }),
    }),
  };
}

export type OverlayFunctions = ReturnType<typeof createOverlayFunctions>;
