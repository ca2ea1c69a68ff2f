// What the output page follows when it polls the stored presenting state: the
// operator's live position and look. The operator's live functions answer it;
// the page's entry point says where the read comes from.
import type { BibleLive } from '../../library/bible/bible-live';
import type { LookOverride } from '../../library/look-override/look-override';

export interface OutputFollowState {
  programId: string;
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  override: LookOverride;
  scrollPaused: boolean;
  bibleLive: BibleLive | null;
  updatedAt: string;
}

export type FollowRead = () => Promise<OutputFollowState | null>;
