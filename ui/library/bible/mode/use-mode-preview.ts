// The preview that follows what the operator types and chooses: rebuilt a moment after
// the reference or a display choice settles. A live passage takes new display choices
// at once, without refitting its text.

import { useEffect, useEffectEvent, useRef } from 'react';
import { serializeBibleLive, type BibleLive } from '../bible-live';
import { scripturePrefsOf, type ScripturePrefs } from '../scripture-look';
import { buildModePassage, type ModeBuildChoices } from './passage-build';

export const PREVIEW_DELAY_MS = 200;

export interface ModePreviewInputs {
  active: boolean;
  /** The typed reference in English form, or null while it does not parse. */
  reference: string | null;
  choices: ModeBuildChoices;
  prefs: ScripturePrefs;
  live: BibleLive | null;
  onPreviewChange: (preview: BibleLive | null) => void;
  /** A built preview, with the prefs applied. */
  onBuilt: (preview: BibleLive) => void;
  /** The live passage with new display choices. */
  onLiveChange: (passage: BibleLive) => void;
}

export function useModePreview(inputs: ModePreviewInputs): void {
  const { active, reference, choices, prefs } = inputs;
  // The look is part of the key: a new theme with the same fonts still makes a new preview.
  const choicesKey = JSON.stringify([choices, prefs]);
  const previewChange = useEffectEvent((next: BibleLive | null) => inputs.onPreviewChange(next));
  const buildPreview = useEffectEvent((text: string) => buildModePassage(text, choices));
  const finishPreview = useEffectEvent((built: BibleLive) =>
    inputs.onBuilt(scripturePrefsOf(built, prefs)),
  );

  useEffect(() => {
    if (!active) return;
    let current = true;
    const timer = setTimeout(() => {
      if (reference === null) {
        previewChange(null);
        return;
      }
      void buildPreview(reference).then((built) => {
        if (!current) return;
        if (built === null) previewChange(null);
        else finishPreview(built);
      });
    }, PREVIEW_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [active, reference, choicesKey]);

  const prefsKey = JSON.stringify(prefs);
  const appliedPrefs = useRef(prefsKey);
  const reapplyPrefs = useEffectEvent(() => {
    const { live } = inputs;
    if (live === null) return;
    const next = scripturePrefsOf(live, prefs);
    if (serializeBibleLive(next) !== serializeBibleLive(live)) inputs.onLiveChange(next);
  });
  useEffect(() => {
    if (appliedPrefs.current === prefsKey) return;
    appliedPrefs.current = prefsKey;
    reapplyPrefs();
  }, [prefsKey]);
}
