import { Button } from '../../core/kit/button';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuTrigger,
} from '../../core/kit/dropdown-menu';
import { Tooltip, TooltipContent, TooltipTrigger } from '../../core/kit/tooltip';
import { DEFAULT_THEME_LOOK, type ThemeLook, type ThemeRecord } from './theme-look';
import { ThemeSwatch } from './theme-swatch';

export interface SongThemePickerProps {
  songTitle: string;
  themeId: string | null;
  /** Drawn in the trigger when the chosen theme is not in the list. */
  look?: ThemeLook | null;
  themes: readonly ThemeRecord[];
  pending?: boolean;
  disabled?: boolean;
  noneLabel?: string;
  labelledBy?: string;
  showTitle?: boolean;
  menuLabel?: string;
  align?: 'start' | 'center' | 'end';
  onChange: (themeId: string | null) => void;
}

/** The small menu through which a song (or a program) gets its theme. */
export function SongThemePicker({
  songTitle,
  themeId,
  look = null,
  themes,
  pending = false,
  disabled = false,
  noneLabel = 'No theme',
  labelledBy,
  showTitle = false,
  menuLabel = 'Theme',
  align = 'end',
  onChange,
}: SongThemePickerProps) {
  const current = themeId === null ? undefined : themes.find((theme) => theme.id === themeId);
  const label = current?.title ?? noneLabel;
  const swatchLook = current ?? look ?? DEFAULT_THEME_LOOK;
  // The trigger usually sits inside a clickable row; its presses are its own.
  const keepInside = (event: { stopPropagation(): void }) => event.stopPropagation();

  return (
    <DropdownMenu modal={false}>
      <Tooltip>
        <TooltipTrigger asChild>
          <DropdownMenuTrigger asChild>
            <Button
              type="button"
              variant="outline"
              size="xs"
              aria-label={`Theme for ${songTitle}: ${label}`}
              aria-describedby={labelledBy}
              disabled={disabled || pending}
              onPointerDown={keepInside}
              onClick={keepInside}
            >
              <ThemeSwatch look={swatchLook} className="size-3.5" />
              {showTitle && <span className="max-w-40 truncate">{label}</span>}
            </Button>
          </DropdownMenuTrigger>
        </TooltipTrigger>
        <TooltipContent>{`Theme: ${label}`}</TooltipContent>
      </Tooltip>
      <DropdownMenuContent
        align={align}
        className="min-w-56"
        onCloseAutoFocus={(event) => event.preventDefault()}
        onClick={keepInside}
      >
        <DropdownMenuLabel>{menuLabel}</DropdownMenuLabel>
        <DropdownMenuItem onSelect={() => onChange(null)}>
          <ThemeSwatch look={DEFAULT_THEME_LOOK} />
          {noneLabel}
        </DropdownMenuItem>
        {themes.map((theme) => (
          <DropdownMenuItem key={theme.id} onSelect={() => onChange(theme.id)}>
            <ThemeSwatch look={theme} className="size-5" />
            <span className="truncate">{theme.title}</span>
          </DropdownMenuItem>
        ))}
        {themes.length === 0 && (
          <p className="px-2 py-1.5 text-xs text-muted-foreground">
            No themes yet. Create one in Themes.
          </p>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
