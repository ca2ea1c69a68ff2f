// The bar along Bible mode's foot: the scripture look, the display switches, blank,
// send live and "+ Add to setlist" with its refusal.

import { Button } from '../../../core/kit/button';
import { Switch } from '../../../core/kit/switch';
import type { BibleLive } from '../bible-live';
import type { ScripturePassage } from '../scripture-lyrics';
import { ScriptureLookControls, type ScriptureLookControlsProps } from './scripture-look-controls';

export interface ModeSettingsBarProps {
  look: ScriptureLookControlsProps;
  showVerseNumbers: boolean;
  onShowVerseNumbers: (on: boolean) => void;
  referenceOnly: boolean;
  onReferenceOnly: (on: boolean) => void;
  blankNow: boolean;
  onToggleBlank: () => void;
  preview: BibleLive | null;
  onSend: () => void;
  onAddToSetlist: (passage: ScripturePassage) => void;
  addBusy: boolean;
  /** Why the last add to the setlist was refused; shown beside the button. */
  addError?: string;
}

export function ModeSettingsBar(props: ModeSettingsBarProps) {
  const { preview } = props;
  return (
    <div
      className="flex flex-wrap items-end gap-4 border-t border-white/10 p-3"
      data-slot="settings"
    >
      <ScriptureLookControls {...props.look} />
      <label className="flex items-center gap-2 text-sm">
        <Switch
          aria-label="Show verse numbers"
          checked={props.showVerseNumbers}
          onCheckedChange={props.onShowVerseNumbers}
        />
        Show verse numbers
      </label>
      <label className="flex items-center gap-2 text-sm">
        <Switch
          aria-label="Reference only"
          checked={props.referenceOnly}
          onCheckedChange={props.onReferenceOnly}
        />
        Reference only
      </label>
      <Button variant="secondary" onClick={props.onToggleBlank}>
        {props.blankNow ? 'Show text' : 'Blank'} (.)
      </Button>
      <Button disabled={preview === null} onClick={props.onSend}>
        Send live (F5)
      </Button>
      <Button
        variant="outline"
        disabled={preview === null || props.addBusy}
        aria-busy={props.addBusy}
        onClick={() => {
          if (preview === null) return;
          props.onAddToSetlist({
            translation: preview.translation,
            reference: preview.reference,
            title: preview.title,
            lyrics: preview.lyrics,
            slideCount: preview.slideCount,
          });
        }}
      >
        + Add to setlist
      </Button>
      {props.addError ? (
        <p role="alert" className="basis-full text-sm text-amber-300">
          {props.addError}
        </p>
      ) : null}
    </div>
  );
}
