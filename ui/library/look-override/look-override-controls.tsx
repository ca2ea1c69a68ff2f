// The panel that edits a program's (or the live deck's) look override. It holds no
// state of its own beyond what is being typed: every action hands the caller the whole
// new override, and the fields follow the stored values whenever those change.

import { useId, useState, type KeyboardEvent, type ReactNode } from 'react';
import { Button } from '../../core/kit/button';
import { cn } from '../../core/kit/cn';
import { Input } from '../../core/kit/input';
import { Switch } from '../../core/kit/switch';
import { ControlTooltip } from '../../core/kit/tooltip';
import { parseBpm } from '../songs/tempo';
import { parseCustomFontPx, themeLookFromRecord } from '../themes/look-reader';
import { SongThemePicker } from '../themes/song-theme-picker';
import {
  DEFAULT_CUSTOM_FONT_PX,
  THEME_FONT_FAMILIES,
  THEME_FONT_FAMILY_LABELS,
  THEME_FONT_SIZES,
  THEME_FONT_SIZE_LABELS,
  THEME_FONT_WEIGHTS,
  THEME_FONT_WEIGHT_LABELS,
  THEME_TEXT_CASES,
  THEME_TEXT_CASE_LABELS,
  type ThemeRecord,
} from '../themes/theme-look';
import { ThemeSwatch } from '../themes/theme-swatch';
import type { LookOverride } from './look-override';

export interface LookOverrideControlsProps {
  override: LookOverride;
  themes: readonly ThemeRecord[];
  pending?: boolean;
  disabled?: boolean;
  onChange: (override: LookOverride) => void;
}

/** True when the override sets anything beyond its theme. */
export function hasCustomOverrides(override: LookOverride): boolean {
  return (
    override.fontSize !== null ||
    override.customFontPx !== null ||
    override.textCase !== null ||
    override.fontWeight !== null ||
    override.fontFamily !== null ||
    override.tempoOverride !== null
  );
}

const PILL = 'h-7 rounded-full px-3 text-xs';
const CHOICE = 'h-7 px-2.5 text-xs';
// The current choice is drawn inverted.
const CURRENT = 'bg-foreground text-background hover:bg-foreground/90 hover:text-background';

function Choice({
  label,
  tooltip,
  current,
  disabled,
  onPress,
  className,
  children,
}: {
  label: string;
  tooltip: string;
  current: boolean;
  disabled: boolean;
  onPress: () => void;
  className?: string;
  children?: ReactNode;
}) {
  return (
    <ControlTooltip label={tooltip}>
      <Button
        type="button"
        variant="outline"
        aria-pressed={current}
        disabled={disabled}
        className={cn(className ?? CHOICE, current && CURRENT)}
        onClick={onPress}
      >
        {children}
        {label}
      </Button>
    </ControlTooltip>
  );
}

function ChoiceGroup({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div role="group" aria-label={label} className="flex flex-wrap items-center gap-1">
      {children}
    </div>
  );
}

function readBpmText(text: string): number | null {
  try {
    return parseBpm(text);
  } catch {
    return null;
  }
}

/** "Song …" (the song's own value, null) followed by one choice per value. */
function SongOrValueChoices<T extends string>({
  group,
  songLabel,
  songTooltip,
  values,
  labels,
  tooltipOf,
  current,
  disabled,
  onPick,
}: {
  group: string;
  songLabel: string;
  songTooltip: string;
  values: readonly T[];
  labels: Readonly<Record<T, string>>;
  tooltipOf: (value: T, label: string) => string;
  current: T | null;
  disabled: boolean;
  onPick: (value: T | null) => void;
}) {
  return (
    <ChoiceGroup label={group}>
      <Choice
        label={songLabel}
        tooltip={songTooltip}
        current={current === null}
        disabled={disabled}
        onPress={() => onPick(null)}
      />
      {values.map((value) => (
        <Choice
          key={value}
          label={labels[value]}
          tooltip={tooltipOf(value, labels[value])}
          current={current === value}
          disabled={disabled}
          onPress={() => onPick(value)}
        />
      ))}
    </ChoiceGroup>
  );
}

/** Commits a number field on blur or Enter, like the fields of a form. */
function commitOnEnter(event: KeyboardEvent<HTMLInputElement>) {
  if (event.key === 'Enter') {
    event.preventDefault();
    event.currentTarget.blur();
  }
}

function textOf(value: number | null): string {
  return value === null ? '' : String(value);
}

/** The text of a field being typed, put back to the stored text whenever that changes. */
function useFieldText(stored: string): [string, (text: string) => void] {
  const [field, setField] = useState({ stored, text: stored });
  if (field.stored !== stored) {
    setField({ stored, text: stored });
    return [stored, (text) => setField({ stored, text })];
  }
  return [field.text, (text) => setField({ stored, text })];
}

export function LookOverrideControls({
  override,
  themes,
  pending = false,
  disabled = false,
  onChange,
}: LookOverrideControlsProps) {
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const locked = disabled || pending;
  const rowLocked = locked || !override.enabled;
  const shownCustomPx = override.customFontPx ?? DEFAULT_CUSTOM_FONT_PX;
  const [tempoText, setTempoText] = useFieldText(textOf(override.tempoOverride));
  const [customPxText, setCustomPxText] = useFieldText(String(shownCustomPx));
  const advancedId = useId();

  const change = (patch: Partial<LookOverride>) => onChange({ ...override, ...patch });

  const commitTempo = (input: HTMLInputElement) => {
    const stored = override.tempoOverride;
    // A number field reports text it cannot read as empty; that is not a clear.
    const text = input.validity.badInput ? null : input.value.trim();
    if (text === '') {
      if (stored !== null) change({ tempoOverride: null });
      return;
    }
    const tempo = text === null ? null : readBpmText(text);
    if (tempo === null) {
      // Out of range or unreadable: the stored tempo stands, without a message.
      setTempoText(textOf(stored));
      return;
    }
    setTempoText(String(tempo));
    if (tempo !== stored) change({ tempoOverride: tempo });
  };

  const commitCustomPx = (input: HTMLInputElement) => {
    const px = input.validity.badInput ? null : parseCustomFontPx(input.value.trim());
    if (px === null) {
      // A size the stage cannot draw is not sent; the stored one stands.
      setCustomPxText(String(shownCustomPx));
      return;
    }
    setCustomPxText(String(px));
    if (px !== override.customFontPx) change({ customFontPx: px });
  };

  return (
    <div data-slot="look-override-controls" className="flex flex-col gap-3 text-sm">
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-xs font-medium text-muted-foreground">Look</span>
        <Choice
          label="Songs"
          tooltip="Use each song's own look"
          current={!override.enabled}
          disabled={locked}
          className={PILL}
          onPress={() => {
            if (override.enabled) change({ enabled: false });
          }}
        />
        {themes.map((theme) => (
          <Choice
            key={theme.id}
            label={theme.title}
            tooltip={`Use the ${theme.title} look`}
            current={override.enabled && override.themeId === theme.id}
            disabled={locked}
            className={PILL}
            onPress={() =>
              change({ enabled: true, themeId: theme.id, theme: themeLookFromRecord(theme) })
            }
          >
            <ThemeSwatch look={theme} className="size-3" />
          </Choice>
        ))}
        <div className="ml-auto flex items-center gap-2">
          {hasCustomOverrides(override) && (
            <ControlTooltip label="Has custom overrides beyond the preset">
              <span
                data-slot="custom-override-dot"
                role="img"
                aria-label="Has custom overrides beyond the preset"
                className="size-2 rounded-full bg-[#1ed760]"
              />
            </ControlTooltip>
          )}
          <label htmlFor={advancedId} className="text-xs text-muted-foreground">
            Advanced
          </label>
          <Switch
            id={advancedId}
            size="sm"
            aria-label="Advanced look options"
            checked={advancedOpen}
            onCheckedChange={setAdvancedOpen}
          />
        </div>
      </div>

      {advancedOpen && (
        <div className="flex flex-col gap-3 rounded-md border p-3">
          <div className="flex flex-wrap items-center gap-2">
            <span className="text-xs font-medium text-muted-foreground">Program override</span>
            <ControlTooltip
              label={
                override.enabled ? 'Turn the program override off' : 'Turn the program override on'
              }
            >
              <Switch
                aria-label="Program override"
                checked={override.enabled}
                disabled={locked}
                onCheckedChange={(enabled) => change({ enabled })}
              />
            </ControlTooltip>
            <SongThemePicker
              songTitle="this program"
              themeId={override.themeId}
              look={override.theme}
              themes={themes}
              disabled={rowLocked}
              noneLabel="Off"
              menuLabel="Program theme"
              showTitle
              align="start"
              onChange={(themeId) => {
                const record = themes.find((theme) => theme.id === themeId);
                change({ themeId, theme: record ? themeLookFromRecord(record) : null });
              }}
            />
          </div>

          <div className="flex flex-wrap items-center gap-2">
            <span className="text-xs text-muted-foreground">Tempo</span>
            <Input
              type="number"
              min={30}
              max={300}
              step={1}
              placeholder="Song"
              aria-label="Program tempo override in BPM"
              className="h-7 w-20 text-xs"
              disabled={rowLocked}
              value={tempoText}
              onChange={(event) => setTempoText(event.target.value)}
              onBlur={(event) => commitTempo(event.currentTarget)}
              onKeyDown={commitOnEnter}
            />
            {override.tempoOverride !== null && (
              <ControlTooltip label="Use each song's tempo">
                <Button
                  type="button"
                  variant="ghost"
                  className={CHOICE}
                  disabled={rowLocked}
                  onClick={() => change({ tempoOverride: null })}
                >
                  Song tempo
                </Button>
              </ControlTooltip>
            )}
          </div>

          <ChoiceGroup label="Program lyric size">
            <Choice
              label="Song size"
              tooltip="Use each song's lyric size"
              current={override.fontSize === null}
              disabled={rowLocked}
              onPress={() => change({ fontSize: null, customFontPx: null })}
            />
            {THEME_FONT_SIZES.map((size) => {
              const label = THEME_FONT_SIZE_LABELS[size];
              return (
                <Choice
                  key={size}
                  label={label}
                  tooltip={
                    size === 'custom'
                      ? 'Set a custom lyric size for this program'
                      : `Lyric size ${label}`
                  }
                  current={override.fontSize === size}
                  disabled={rowLocked}
                  onPress={() =>
                    change({
                      fontSize: size,
                      customFontPx: size === 'custom' ? shownCustomPx : null,
                    })
                  }
                />
              );
            })}
            {override.fontSize === 'custom' && (
              <Input
                type="number"
                min={1}
                max={300}
                step={1}
                aria-label="Program custom lyric size"
                className="h-7 w-20 text-xs"
                disabled={rowLocked}
                value={customPxText}
                onChange={(event) => setCustomPxText(event.target.value)}
                onBlur={(event) => commitCustomPx(event.currentTarget)}
                onKeyDown={commitOnEnter}
              />
            )}
          </ChoiceGroup>

          <SongOrValueChoices
            group="Program letter case"
            songLabel="Song case"
            songTooltip="Use each song's letter case"
            values={THEME_TEXT_CASES}
            labels={THEME_TEXT_CASE_LABELS}
            tooltipOf={(textCase, label) =>
              textCase === 'normal'
                ? 'Keep lyrics as written for this program'
                : `Show lyrics in ${label} for this program`
            }
            current={override.textCase}
            disabled={rowLocked}
            onPick={(textCase) => change({ textCase })}
          />
          <SongOrValueChoices
            group="Program font weight"
            songLabel="Song weight"
            songTooltip="Use each song's font weight"
            values={THEME_FONT_WEIGHTS}
            labels={THEME_FONT_WEIGHT_LABELS}
            tooltipOf={(_, label) => `Lyric weight ${label} for this program`}
            current={override.fontWeight}
            disabled={rowLocked}
            onPick={(fontWeight) => change({ fontWeight })}
          />
          <SongOrValueChoices
            group="Program font"
            songLabel="Song font"
            songTooltip="Use each song's font"
            values={THEME_FONT_FAMILIES}
            labels={THEME_FONT_FAMILY_LABELS}
            tooltipOf={(_, label) => `Lyric font ${label} for this program`}
            current={override.fontFamily}
            disabled={rowLocked}
            onPick={(fontFamily) => change({ fontFamily })}
          />
        </div>
      )}
    </div>
  );
}
