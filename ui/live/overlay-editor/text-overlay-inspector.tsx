// The few text settings an operator changes mid-service; weight, colour and
// alignment keep the defaults of a new text overlay.
import { Label, Slider, Textarea } from '../../core/kit';
import type { OverlayPlate, OverlayTextFont, TextOverlay } from '../overlays';
import { sanitizeOverlayText } from '../overlays';

const FONT_CHOICES: { value: OverlayTextFont; label: string }[] = [
  { value: 'syne', label: 'syne' },
  { value: 'outfit', label: 'outfit' },
  { value: 'theme', label: 'Theme' },
];

const PLATE_CHOICES: { value: OverlayPlate; label: string }[] = [
  { value: 'none', label: 'none' },
  { value: 'shadow', label: 'shadow' },
  { value: 'scrim', label: 'Scrim 72%' },
  { value: 'solid', label: 'solid' },
];

export interface TextOverlayInspectorProps {
  item: TextOverlay;
  onPatch: (fields: Partial<TextOverlay>) => void;
}

function ChoiceRow<T extends string>({
  label,
  choices,
  value,
  onChoose,
}: {
  label: string;
  choices: { value: T; label: string }[];
  value: T;
  onChoose: (value: T) => void;
}) {
  return (
    <div role="group" aria-label={label} className="grid gap-1">
      <span className="text-xs text-muted-foreground">{label}</span>
      <div className="flex flex-wrap gap-1">
        {choices.map((choice) => (
          <button
            key={choice.value}
            type="button"
            aria-pressed={choice.value === value}
            className="rounded-md border border-border px-2 py-1 text-xs aria-pressed:border-primary aria-pressed:text-primary"
            onClick={() => onChoose(choice.value)}
          >
            {choice.label}
          </button>
        ))}
      </div>
    </div>
  );
}

export function TextOverlayInspector({ item, onPatch }: TextOverlayInspectorProps) {
  const textId = `overlay-text-${item.id}`;
  const sizeId = `overlay-size-${item.id}`;
  return (
    <div data-slot="text-overlay-inspector" className="grid gap-3">
      <div className="grid gap-1">
        <Label htmlFor={textId}>Text</Label>
        <Textarea
          id={textId}
          rows={3}
          value={item.text}
          onChange={(event) => onPatch({ text: sanitizeOverlayText(event.target.value) })}
        />
      </div>
      <ChoiceRow
        label="Font"
        choices={FONT_CHOICES}
        value={item.font}
        onChoose={(font) => onPatch({ font })}
      />
      <div className="grid gap-1">
        <Label id={sizeId}>{`Size · ${item.size}px`}</Label>
        <Slider
          aria-labelledby={sizeId}
          min={12}
          max={120}
          step={1}
          value={[Math.min(120, Math.max(12, item.size))]}
          onValueChange={([size]) => size !== undefined && onPatch({ size })}
        />
      </div>
      <ChoiceRow
        label="Plate"
        choices={PLATE_CHOICES}
        value={item.plate}
        onChoose={(plate) => onPatch({ plate, shadow: plate === 'shadow' })}
      />
    </div>
  );
}
