// A labelled range slider with its value written beside it.
import { useId } from 'react';
import { Slider } from '../../../core/kit';

export function SliderField({
  label,
  value,
  min,
  max,
  step,
  shown,
  disabled = false,
  onChange,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  /** The value as the operator reads it ("55%", "1.00×"). */
  shown: string;
  disabled?: boolean;
  onChange: (value: number) => void;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between text-sm">
        <span id={id} className="font-medium">
          {label}
        </span>
        <output className="text-xs text-muted-foreground tabular-nums">{shown}</output>
      </div>
      <Slider
        aria-labelledby={id}
        min={min}
        max={max}
        step={step}
        value={[value]}
        disabled={disabled}
        onValueChange={([next]) => next !== undefined && onChange(next)}
      />
    </div>
  );
}
