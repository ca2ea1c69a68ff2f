import type { ComponentProps } from 'react';
import { cn } from '../../core/kit';

export type FilterChipProps = Omit<ComponentProps<'button'>, 'onChange'> & {
  pressed: boolean;
  onPressedChange: (pressed: boolean) => void;
  /** A colour dot before the label (a tag colour, say). */
  dotColor?: string;
  count?: number;
};

export function FilterChip({
  pressed,
  onPressedChange,
  dotColor,
  count,
  className,
  children,
  ...props
}: FilterChipProps) {
  return (
    <button
      type="button"
      aria-pressed={pressed}
      onClick={() => onPressedChange(!pressed)}
      className={cn(
        'inline-flex h-11 shrink-0 items-center gap-2 rounded-full border px-4 text-sm font-medium transition-colors outline-none motion-reduce:transition-none',
        'focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:pointer-events-none disabled:opacity-50',
        pressed
          ? 'border-app-green/50 bg-app-green/15 text-app-green'
          : 'text-muted-foreground hover:text-foreground',
        className,
      )}
      {...props}
    >
      {dotColor !== undefined && (
        <span aria-hidden className="size-2.5 rounded-full" style={{ backgroundColor: dotColor }} />
      )}
      {children}
      {count !== undefined && <span className="text-xs tabular-nums opacity-80">{count}</span>}
    </button>
  );
}
