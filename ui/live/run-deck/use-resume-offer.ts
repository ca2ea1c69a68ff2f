// The offer to resume a run found away from its start (after a crash or a closed
// deck): "Resume" keeps the place; "Start over" goes back to the first slide, asking
// first while overlays are applied (they stay on the screens over the first slide).
import { useState } from 'react';
import type { DeckSong, PresentDeckState } from '../deck/deck-types';
import { resumeSentence } from './run-deck-derive';
import type { RunDeckResume } from './run-deck-view-model';

export function useResumeOffer(
  deck: Pick<PresentDeckState, 'resumeOffer' | 'confirmResume' | 'confirmStartOver'>,
  songs: readonly DeckSong[],
  hasOverlays: boolean,
): RunDeckResume | null {
  const [confirmingStartOver, setConfirmingStartOver] = useState(false);
  if (deck.resumeOffer === null) return null;
  return {
    offer: deck.resumeOffer,
    text: resumeSentence(songs, deck.resumeOffer),
    confirmingStartOver,
    resume: deck.confirmResume,
    startOver: () => {
      if (hasOverlays && !confirmingStartOver) {
        setConfirmingStartOver(true);
        return;
      }
      setConfirmingStartOver(false);
      deck.confirmStartOver();
    },
    cancelStartOver: () => setConfirmingStartOver(false),
  };
}
