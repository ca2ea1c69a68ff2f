import { Slider as SliderPrimitive } from 'radix-ui';
import type { ComponentProps } from 'react';
import { cn } from './cn';

export type SliderProps = ComponentProps<typeof SliderPrimitive.Root>;

/**
 * The kit's range slider. One thumb per value given (two at the range ends when none
 * is); the slider's accessible name goes on every thumb, which is what a screen reader
 * and a test find as the control.
 */
export function Slider({
  className,
  value,
  defaultValue,
  min = 0,
  max = 100,
  'aria-label': ariaLabel,
  'aria-labelledby': ariaLabelledBy,
  ...props
}: SliderProps) {
  // Without a value it is a range over the whole scale, a thumb at each end.
  const initial = value === undefined && defaultValue === undefined ? [min, max] : defaultValue;
  const thumbs = value ?? initial ?? [min, max];
  return (
    <SliderPrimitive.Root
      data-slot="slider"
      value={value}
      defaultValue={initial}
      min={min}
      max={max}
      className={cn(
        'relative flex w-full touch-none items-center select-none data-[disabled]:opacity-50',
        'data-[orientation=vertical]:h-full data-[orientation=vertical]:min-h-40 data-[orientation=vertical]:w-auto data-[orientation=vertical]:flex-col',
        className,
      )}
      {...props}
    >
      <SliderPrimitive.Track
        data-slot="slider-track"
        className={cn(
          'relative grow overflow-hidden rounded-full bg-white/15',
          'data-[orientation=horizontal]:h-1.5 data-[orientation=horizontal]:w-full data-[orientation=vertical]:h-full data-[orientation=vertical]:w-1.5',
        )}
      >
        <SliderPrimitive.Range
          data-slot="slider-range"
          className="absolute bg-app-green data-[orientation=horizontal]:h-full data-[orientation=vertical]:w-full"
        />
      </SliderPrimitive.Track>
      {thumbs.map((_, index) => (
        <SliderPrimitive.Thumb
          data-slot="slider-thumb"
          key={index}
          aria-label={ariaLabel}
          aria-labelledby={ariaLabelledBy}
          className={cn(
            'block size-4 shrink-0 rounded-full border border-app-green bg-white shadow-sm transition-[color,box-shadow]',
            'hover:ring-4 hover:ring-app-green/30 focus-visible:ring-4 focus-visible:ring-app-green/40 focus-visible:outline-hidden',
            'disabled:pointer-events-none disabled:opacity-50',
          )}
        />
      ))}
    </SliderPrimitive.Root>
  );
}
