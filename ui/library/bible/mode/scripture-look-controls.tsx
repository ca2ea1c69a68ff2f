// The look the scripture is drawn in: a theme (or the deck's own look), the size, the verse
// split, and the fine-tuning of the live look override.

import { useState } from 'react';
import { Button } from '../../../core/kit/button';
import { Popover, PopoverContent, PopoverTrigger } from '../../../core/kit/popover';
import type { LookOverride } from '../../look-override/look-override';
import { LookOverrideControls } from '../../look-override/look-override-controls';
import { themeLookFromRecord } from '../../themes/look-reader';
import type { ThemeRecord } from '../../themes/theme-look';
import { ThemeSwatch } from '../../themes/theme-swatch';
import { SCRIPTURE_SIZES, type ScriptureSize } from '../scripture-sizes';
import { VERSE_SPLIT_MODES, type VerseSplitMode } from '../verse-split-modes';

export interface ScriptureLookControlsProps {
  themes: readonly ThemeRecord[];
  themeId: string | null;
  override: LookOverride;
  size: ScriptureSize;
  mode: VerseSplitMode;
  onTheme: (themeId: string | null, override: LookOverride) => void;
  onOverride: (override: LookOverride) => void;
  onSize: (size: ScriptureSize) => void;
  onMode: (mode: VerseSplitMode) => void;
}

export function ScriptureLookControls(props: ScriptureLookControlsProps) {
  const { themes, themeId, override, size, mode } = props;
  const [themesOpen, setThemesOpen] = useState(false);
  const [fineTune, setFineTune] = useState(false);
  const chosen = themes.find((theme) => theme.id === themeId);
  return (
    <div className="flex flex-col gap-2">
      <Popover open={themesOpen} onOpenChange={setThemesOpen}>
        <PopoverTrigger asChild>
          <Button
            variant="outline"
            size="sm"
            aria-label={`Scripture look: ${chosen?.title ?? 'Deck look'}`}
          >
            {chosen?.title ?? 'Deck look'}
          </Button>
        </PopoverTrigger>
        <PopoverContent
          aria-label="Scripture look"
          side="top"
          className="flex max-h-72 w-64 flex-col gap-1 p-2"
        >
          <Button
            variant="ghost"
            size="sm"
            onClick={() => {
              props.onTheme(null, { ...override, themeId: null, theme: null, enabled: false });
              setThemesOpen(false);
            }}
          >
            Match deck look
          </Button>
          {themes.map((theme) => (
            <button
              key={theme.id}
              type="button"
              aria-label={`Use the ${theme.title} look for scripture`}
              aria-pressed={theme.id === themeId}
              className="flex items-center gap-2 rounded px-2 py-1 text-left text-sm hover:bg-white/10"
              onClick={() => {
                props.onTheme(theme.id, {
                  ...override,
                  themeId: theme.id,
                  theme: themeLookFromRecord(theme),
                  enabled: true,
                });
                setThemesOpen(false);
              }}
            >
              <ThemeSwatch look={theme} className="h-6 w-10" />
              {theme.title}
            </button>
          ))}
        </PopoverContent>
      </Popover>
      <div role="group" aria-label="Scripture size" className="flex items-center gap-1">
        <span className="text-xs text-muted-foreground">Scripture size</span>
        {SCRIPTURE_SIZES.map((entry) => (
          <Button
            key={entry.id}
            size="xs"
            variant={entry.id === size ? 'default' : 'secondary'}
            aria-pressed={entry.id === size}
            onClick={() => props.onSize(entry.id)}
          >
            {entry.label}
          </Button>
        ))}
      </div>
      <div role="group" aria-label="Verse split" className="flex items-center gap-1">
        <span className="text-xs text-muted-foreground">Verse split</span>
        {VERSE_SPLIT_MODES.map((entry) => (
          <Button
            key={entry.id}
            size="xs"
            title={entry.label}
            variant={entry.id === mode ? 'default' : 'secondary'}
            aria-pressed={entry.id === mode}
            onClick={() => props.onMode(entry.id)}
          >
            {entry.shortLabel}
          </Button>
        ))}
      </div>
      <Button
        variant="ghost"
        size="sm"
        aria-expanded={fineTune}
        onClick={() => setFineTune(!fineTune)}
      >
        Fine-tune look
      </Button>
      {fineTune ? (
        <LookOverrideControls override={override} themes={themes} onChange={props.onOverride} />
      ) : null}
    </div>
  );
}
