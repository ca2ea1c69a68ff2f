import { cn } from '../../core/kit/cn';
import { themeBackgroundClass, themeLookStyleVars } from './look-style';
import type { ThemeLook } from './theme-look';

/** A small square painted with a look's stage background. */
export function ThemeSwatch({
  look,
  className,
}: {
  look: Pick<ThemeLook, 'background' | 'customColor' | 'fontSize' | 'customFontPx'>;
  /** Size classes; a 1rem square when none are given. */
  className?: string;
}) {
  return (
    <span
      aria-hidden
      data-slot="theme-swatch"
      data-background={look.background}
      className={cn(
        'inline-block shrink-0 rounded-[3px] border border-white/25',
        themeBackgroundClass(look.background),
        className ?? 'size-4',
      )}
      style={themeLookStyleVars(look)}
    />
  );
}
