// One choice of the look controls: a labelled row of toggle buttons, the
// pressed one marking the current value.
import { useId, type ReactNode } from 'react';
import { cn } from '../../../core/kit';

export function ChoiceRow<T extends string>({
  label,
  values,
  labels,
  value,
  disabled = false,
  onChange,
  decorate,
  hint,
}: {
  label: string;
  values: readonly T[];
  labels: Readonly<Record<T, string>>;
  value: T;
  disabled?: boolean;
  onChange: (value: T) => void;
  /** Drawn before a button's label (a swatch). */
  decorate?: (value: T) => ReactNode;
  hint?: string;
}) {
  const labelId = useId();
  return (
    <div className="flex flex-col gap-2">
      <span id={labelId} className="text-sm font-medium">
        {label}
      </span>
      <div role="group" aria-labelledby={labelId} className="flex flex-wrap gap-1.5">
        {values.map((choice) => {
          const pressed = choice === value;
          return (
            <button
              key={choice}
              type="button"
              aria-pressed={pressed}
              disabled={disabled}
              onClick={() => onChange(choice)}
              className={cn(
                'inline-flex h-8 items-center gap-1.5 rounded-md border px-2.5 text-xs font-medium transition-colors outline-none',
                'focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:opacity-50',
                pressed
                  ? 'border-app-green/60 bg-app-green/15 text-foreground'
                  : 'border-input text-muted-foreground hover:text-foreground',
              )}
            >
              {decorate?.(choice)}
              {labels[choice]}
            </button>
          );
        })}
      </div>
      {hint !== undefined && <p className="text-xs text-muted-foreground">{hint}</p>}
    </div>
  );
}
