// Translation, the second translation on the output, side-by-side compare, and the
// history and favourites lists.

import { Switch } from '../../../core/kit/switch';
import {
  CompareTranslationPicker,
  DualTranslationPicker,
  TranslationPicker,
} from './translation-picker';

export interface SidePanelProps {
  translation: string;
  recentTranslations: readonly string[];
  onTranslation: (id: string) => void;
  dualOn: boolean;
  dualId: string | null;
  onDualOn: (on: boolean) => void;
  onDualId: (id: string | null) => void;
  compareOn: boolean;
  compareIds: readonly string[];
  onCompareOn: (on: boolean) => void;
  onCompareIds: (ids: string[]) => void;
  history: readonly string[];
  favourites: readonly string[];
  onReference: (reference: string) => void;
}

function ReferenceList({
  title,
  entries,
  onReference,
}: {
  title: string;
  entries: readonly string[];
  onReference: (reference: string) => void;
}) {
  return (
    <section aria-label={title} className="flex flex-col gap-1">
      <h4 className="text-xs font-semibold uppercase text-muted-foreground">{title}</h4>
      <ul className="flex flex-wrap gap-1">
        {entries.map((reference) => (
          <li key={reference}>
            <button
              type="button"
              className="rounded bg-white/10 px-2 py-0.5 text-xs hover:bg-white/20"
              onClick={() => onReference(reference)}
            >
              {reference}
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function SidePanel(props: SidePanelProps) {
  return (
    <div className="flex flex-col gap-3" data-slot="side-panel">
      <section className="flex items-center gap-2">
        <h4 className="text-sm font-semibold">Translation</h4>
        <TranslationPicker
          value={props.translation}
          recent={props.recentTranslations}
          onChange={props.onTranslation}
        />
      </section>
      <section className="flex flex-col gap-1">
        <label className="flex items-center gap-2 text-sm">
          <Switch
            aria-label="Dual translation"
            checked={props.dualOn}
            onCheckedChange={props.onDualOn}
          />
          Dual translation
        </label>
        <p className="text-xs text-muted-foreground">Second translation on output (stacked)</p>
        {props.dualOn ? (
          <DualTranslationPicker
            chosen={props.dualId}
            current={props.translation}
            onChange={props.onDualId}
          />
        ) : null}
      </section>
      <section className="flex flex-col gap-1">
        <label className="flex items-center gap-2 text-sm">
          <Switch
            aria-label="Compare"
            checked={props.compareOn}
            disabled={props.dualOn}
            onCheckedChange={props.onCompareOn}
          />
          Compare
        </label>
        <p className="text-xs text-muted-foreground">Side-by-side (up to 2 translations)</p>
        {props.compareOn && !props.dualOn ? (
          <CompareTranslationPicker
            chosen={props.compareIds}
            current={props.translation}
            hint="Pick up to 2 translations for side-by-side compare."
            onChange={props.onCompareIds}
          />
        ) : null}
      </section>
      <ReferenceList title="History" entries={props.history} onReference={props.onReference} />
      <ReferenceList
        title="Favourites"
        entries={props.favourites}
        onReference={props.onReference}
      />
    </div>
  );
}
