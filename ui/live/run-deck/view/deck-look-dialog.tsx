// "Look & theme": preview a look for this run, every song's own look or the
// current song's theme, then apply it now or on the next slide. Screens keep
// the look on air until the operator confirms.
import { useState } from 'react';
import {
  Button,
  cn,
  Sheet,
  SheetContent,
  SheetDescription,
  SheetHeader,
  SheetTitle,
} from '../../../core/kit';
import { DEFAULT_THEME_LOOK, type ThemeRecord } from '../../../library/themes/theme-look';
import { LookOverrideControls } from '../../../library/look-override/look-override-controls';
import { applyLookOverride, type LookOverride } from '../../../library/look-override/look-override';
import { LyricStage, ThemeThumbnail } from '../../../present/stage';
import { lookDialogStart } from '../run-deck-menu';
import type { LookScope, LookTiming } from '../run-deck-types';
import type { RunDeckViewModel } from '../use-run-deck';

const PREVIEW_TEMPO = 90;
const SONG_TITLE_CHARS = 24;

export interface DeckLookDialogProps {
  deck: RunDeckViewModel;
  themes: readonly ThemeRecord[];
  wide: boolean;
  /** Opens the themes page, where themes are made and edited. */
  onManageThemes?: () => void;
}

export function DeckLookDialog(props: DeckLookDialogProps) {
  const { deck, wide } = props;
  const open = deck.panels.look;
  return (
    <Sheet open={open} onOpenChange={(next) => deck.setPanel('look', next)}>
      <SheetContent side={wide ? 'right' : 'bottom'} className="overflow-y-auto sm:max-w-lg">
        {/* Mounted per opening, so each opening starts from the program's look. */}
        {open && <LookForm {...props} />}
      </SheetContent>
    </Sheet>
  );
}

function LookForm({ deck, themes, onManageThemes }: DeckLookDialogProps) {
  const [start] = useState(() => lookDialogStart(deck.deck.override, themes));
  const [scope, setScope] = useState<LookScope>(start.scope);
  const [timing, setTiming] = useState<LookTiming>(start.timing);
  const [override, setOverride] = useState<LookOverride>(start.override);
  const [songThemeId, setSongThemeId] = useState<string | null>(start.songThemeId);
  const [fineTune, setFineTune] = useState(false);
  const current = deck.derived.current;
  const slide = deck.derived.currentSlide;
  const isSong = current?.kind === 'song';
  const onScreens = deck.deck.override;

  const choose = (theme: ThemeRecord) => {
    if (scope === 'song') return setSongThemeId(theme.id);
    setScope('run');
    setOverride({ ...override, themeId: theme.id, theme, enabled: true });
  };
  const chosenId = scope === 'song' ? songThemeId : scope === 'run' ? override.themeId : null;
  const chosen = themes.find((theme) => theme.id === chosenId) ?? null;
  const ownLook = current?.theme ?? DEFAULT_THEME_LOOK;
  const previewLook =
    scope === 'songs'
      ? applyLookOverride(ownLook, { ...override, enabled: false })
      : scope === 'song'
        ? applyLookOverride(chosen ?? ownLook, { ...override, enabled: false })
        : applyLookOverride(ownLook, { ...override, enabled: true });

  const apply = () => {
    const request =
      scope === 'run'
        ? { scope, timing, override }
        : scope === 'songs'
          ? { scope, timing, override: { ...override, enabled: false, themeId: null, theme: null } }
          : { scope, timing, override, songThemeId };
    void deck.look.apply(request);
  };

  const scopes: Array<{ id: LookScope; label: string }> = [
    { id: 'songs', label: "Each song's own" },
    { id: 'run', label: 'This run' },
  ];
  if (isSong) scopes.push({ id: 'song', label: current.title.slice(0, SONG_TITLE_CHARS) });
  const label = slide?.label ? ` · ${slide.label}` : '';

  return (
    <div className="flex flex-col gap-5 p-4">
      <SheetHeader className="p-0">
        <SheetTitle>Look &amp; theme</SheetTitle>
        <SheetDescription>
          Preview a look, then apply. Screens stay on the current look until you confirm.
        </SheetDescription>
      </SheetHeader>

      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm font-medium">Apply to</legend>
        <div role="radiogroup" aria-label="Apply to" className="flex flex-wrap gap-1.5">
          {scopes.map((item) => (
            <button
              key={item.id}
              type="button"
              role="radio"
              aria-checked={scope === item.id}
              onClick={() => setScope(item.id)}
              className={cn(
                'rounded-md border px-2.5 py-1 text-sm',
                scope === item.id ? 'border-emerald-400 bg-emerald-500/15' : 'border-white/15',
              )}
            >
              {item.label}
            </button>
          ))}
        </div>
        {scope === 'song' && (
          <p className="text-xs text-white/60">
            Updates the song in your library and every setlist that uses it.
          </p>
        )}
      </fieldset>

      <section aria-label="Theme" className="flex flex-col gap-2">
        <div className="flex items-center justify-between">
          <h3 className="text-sm font-medium">Theme</h3>
          {onManageThemes !== undefined && (
            <Button variant="link" size="sm" onClick={onManageThemes}>
              Manage in Themes
            </Button>
          )}
        </div>
        <div className="grid grid-cols-3 gap-2">
          {themes.length === 0
            ? [0, 1, 2].map((slot) => (
                <div key={slot} className="aspect-video animate-pulse rounded-md bg-white/5" />
              ))
            : themes.map((theme) => (
                <button
                  key={theme.id}
                  type="button"
                  aria-label={`Use the ${theme.title} look`}
                  aria-pressed={theme.id === chosenId}
                  onClick={() => choose(theme)}
                  className={cn(
                    'relative overflow-hidden rounded-md border-2 text-left',
                    theme.id === chosenId ? 'border-amber-400' : 'border-transparent',
                  )}
                >
                  <ThemeThumbnail look={theme} className="aspect-video w-full" />
                  <span className="block truncate px-1 text-[11px]">{theme.title}</span>
                  {onScreens.enabled && onScreens.themeId === theme.id && (
                    <span className="absolute top-1 left-1 rounded bg-emerald-500 px-1 text-[9px] font-bold text-black">
                      On screens
                    </span>
                  )}
                  {theme.id === chosenId && (
                    <span className="absolute top-1 right-1 rounded bg-amber-400 px-1 text-[9px] font-bold text-black">
                      Previewing
                    </span>
                  )}
                </button>
              ))}
        </div>
      </section>

      <section aria-label="Preview · not on screens" className="flex flex-col gap-2">
        <h3 className="text-sm font-medium">Preview · not on screens</h3>
        <div className="aspect-video overflow-hidden rounded-md border border-white/10">
          <LyricStage
            look={previewLook}
            lines={slide?.lines ?? []}
            label={slide?.label ?? null}
            tempo={PREVIEW_TEMPO}
            preview
          />
        </div>
        <p className="text-xs text-white/60">
          {`On air now: ${deck.derived.themeTitle}${label} slide ${deck.deck.slideIndex + 1}. Screens keep it until you apply.`}
        </p>
      </section>

      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm font-medium">Switch</legend>
        <div role="radiogroup" aria-label="Switch" className="flex gap-1.5">
          {(
            [
              ['next', 'On the next slide'],
              ['now', 'Now'],
            ] as const
          ).map(([id, text]) => (
            <button
              key={id}
              type="button"
              role="radio"
              aria-checked={timing === id}
              onClick={() => setTiming(id)}
              className={cn(
                'rounded-md border px-2.5 py-1 text-sm',
                timing === id ? 'border-emerald-400 bg-emerald-500/15' : 'border-white/15',
              )}
            >
              {text}
            </button>
          ))}
        </div>
      </fieldset>

      <section className="flex flex-col gap-2">
        <Button
          variant="outline"
          size="sm"
          aria-expanded={fineTune}
          disabled={scope !== 'run'}
          onClick={() => setFineTune((shown) => !shown)}
        >
          Fine-tune
        </Button>
        {fineTune && scope === 'run' && (
          <LookOverrideControls
            override={override}
            themes={themes}
            pending={deck.look.applying}
            onChange={setOverride}
          />
        )}
      </section>

      {deck.look.error !== '' && (
        <div role="alert" className="flex items-center gap-2 text-sm text-red-300">
          {deck.look.error}
          <Button size="sm" variant="outline" onClick={() => void deck.look.retry()}>
            Retry
          </Button>
        </div>
      )}

      <div className="flex justify-end gap-2">
        <Button variant="ghost" onClick={() => deck.setPanel('look', false)}>
          Cancel
        </Button>
        <Button disabled={deck.look.applying} onClick={apply}>
          Apply to this run
        </Button>
      </div>
    </div>
  );
}
