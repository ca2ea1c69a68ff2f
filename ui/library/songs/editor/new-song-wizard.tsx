// The two-step new-song dialog body: find the lyrics online (or type the title
// in), then shape the slides and pick a look. It hands what was typed to the
// caller, which converts, checks and stores it.
import { CheckIcon } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Button } from '../../../core/kit/button';
import { cn } from '../../../core/kit/cn';
import { Input } from '../../../core/kit/input';
import { LimitedTextarea } from '../../../core/kit/text-limit';
import type { BackgroundAudioSettings } from '../../audio/background-audio';
import { SongBackgroundAudioSettings } from '../../audio/song-background-audio-settings';
import { LYRICS_MAX_CHARS } from '../../lyrics/lyrics-text';
import { splitLyricSlides } from '../../lyrics/slide-split';
import { parseCustomFontPx } from '../../themes/look-reader';
import { SongThemePicker } from '../../themes/song-theme-picker';
import {
  DEFAULT_CUSTOM_FONT_PX,
  THEME_FONT_SIZE_LABELS,
  THEME_FONT_SIZES,
  type ThemeFontSize,
  type ThemeLook,
  type ThemeRecord,
} from '../../themes/theme-look';
import { isOneOf } from '../../themes/theme-look';
import { LyricsLookup } from '../lookup/lyrics-lookup';
import { isLyricsMatch, type LyricsSearch } from '../lookup/lyrics-search';
import { AutoSliceDialog } from './auto-slice-dialog';
import { previewLook, previewTempo } from './preview-look';
import {
  clampSlideIndex,
  PreviewModeToggle,
  SlidePreview,
  slideCountText,
  type PreviewMode,
} from './slide-preview';
import { LYRICS_PLACEHOLDER, themeHelpText } from './song-editor';
import type { NewSongSeed, SongFormValues } from './song-fields';
import {
  ArtistField,
  AutoSliceButton,
  Field,
  ResetSliceButton,
  TempoField,
  TitleField,
} from './song-form-fields';
import { useLyricsSlicing } from './use-lyrics-slicing';

export interface NewSongWizardProps {
  /** The background-audio form is shown only when given. */
  workspaceId?: string;
  themes: readonly ThemeRecord[];
  pending?: boolean;
  error?: string | null;
  submitLabel?: string;
  showArtist?: boolean;
  seed?: NewSongSeed;
  onStepChange?: (step: 0 | 1) => void;
  onSubmit: (values: SongFormValues) => void;
  /** "Cancel" on the first step; the caller closes its dialog. */
  onCancel?: () => void;
  /** Told whether lyrics were typed (or changed) since the wizard opened. */
  onTypedLyricsChange?: (typed: boolean) => void;
  /** The lyrics search; the host's unless given. */
  lyricsSearch?: LyricsSearch;
}

const STEPS = ['Find', 'Lyrics & look'] as const;

/** A preview-only size: never part of the saved song. */
export function previewSizedLook(
  look: ThemeLook,
  size: ThemeFontSize | '',
  customPx: string,
): ThemeLook {
  if (size === '') return look;
  return {
    ...look,
    fontSize: size,
    customFontPx:
      size === 'custom'
        ? (parseCustomFontPx(customPx) ?? DEFAULT_CUSTOM_FONT_PX)
        : look.customFontPx,
  };
}

function StepList({ step }: { step: 0 | 1 }) {
  return (
    <ol aria-label="Steps" className="flex items-center gap-4 text-sm">
      {STEPS.map((name, index) => (
        <li
          key={name}
          aria-current={index === step ? 'step' : undefined}
          className={cn(
            'flex items-center gap-2 text-muted-foreground',
            index === step && 'font-medium text-foreground',
          )}
        >
          <span
            className={cn(
              'flex size-6 items-center justify-center rounded-full border text-xs',
              index === step && 'border-primary bg-primary text-primary-foreground',
            )}
          >
            {index < step ? <CheckIcon aria-label="Done" className="size-3.5" /> : index + 1}
          </span>
          {name}
        </li>
      ))}
    </ol>
  );
}

export function NewSongWizard({
  workspaceId,
  themes,
  pending = false,
  error = null,
  submitLabel = 'Save song',
  showArtist = true,
  seed = {},
  onStepChange,
  onSubmit,
  onCancel,
  onTypedLyricsChange,
  lyricsSearch,
}: NewSongWizardProps) {
  const [step, setStep] = useState<0 | 1>(seed.step ?? 0);
  const [title, setTitle] = useState(seed.title ?? '');
  const [artist, setArtist] = useState(seed.artist ?? '');
  const slicing = useLyricsSlicing(seed.lyrics ?? '');
  const { lyrics } = slicing;
  const [manual, setManual] = useState(seed.manual === true);
  const [themeId, setThemeId] = useState('');
  const [tempo, setTempo] = useState('');
  const [bpm, setBpm] = useState('');
  const [audio, setAudio] = useState<BackgroundAudioSettings | null>(null);
  const [previewSize, setPreviewSize] = useState<ThemeFontSize | ''>('');
  const [customPx, setCustomPx] = useState('');
  const [slideIndex, setSlideIndex] = useState(0);
  const [mode, setMode] = useState<PreviewMode>('single');
  const [sliceOpen, setSliceOpen] = useState(false);

  const stepChanged = useRef(onStepChange);
  useEffect(() => {
    stepChanged.current = onStepChange;
  });
  useEffect(() => stepChanged.current?.(step), [step]);

  const typedChanged = useRef(onTypedLyricsChange);
  useEffect(() => {
    typedChanged.current = onTypedLyricsChange;
  });
  const typedLyrics = lyrics.trim() !== '' && lyrics !== (seed.lyrics ?? '');
  useEffect(() => typedChanged.current?.(typedLyrics), [typedLyrics]);

  const slides = useMemo(() => (lyrics.trim() === '' ? [] : splitLyricSlides(lyrics)), [lyrics]);
  const current = clampSlideIndex(slideIndex, slides.length);
  const themeLook = previewLook(themes, themeId);
  const look = previewSizedLook(themeLook, previewSize, customPx);
  const chosenTheme = themes.find((theme) => theme.id === themeId);
  const songName = title.trim() === '' ? 'this song' : title.trim();

  const errorLine = error !== null && error !== '' && (
    <p role="alert" className="text-sm text-destructive">
      {error}
    </p>
  );

  if (step === 0)
    return (
      <div className="flex flex-col gap-4" data-new-song-step="0">
        <StepList step={step} />
        <LyricsLookup
          disabled={pending}
          search={lyricsSearch}
          onUse={(result) => {
            if (!isLyricsMatch(result)) {
              console.warn('Ignoring malformed lyrics match');
              return;
            }
            setTitle(result.title);
            setArtist(result.artist);
            slicing.setLyrics(result.lyrics);
            slicing.forgetPreSlice();
            setSlideIndex(0);
            setStep(1);
          }}
          onManual={(query) => {
            if (query.trim() !== '') setTitle(query.trim());
            setManual(true);
            setSlideIndex(0);
          }}
        />
        {manual && (
          <div className="flex flex-col gap-3">
            <TitleField value={title} onChange={setTitle} disabled={pending} autoFocus />
            {showArtist && <ArtistField value={artist} onChange={setArtist} disabled={pending} />}
            <Button
              type="button"
              className="self-start"
              disabled={title.trim() === '' || pending}
              onClick={() => setStep(1)}
            >
              Continue
            </Button>
          </div>
        )}
        {errorLine}
        <div className="flex items-center justify-between gap-2 border-t pt-3">
          <span className="text-xs text-muted-foreground">↑↓ to navigate · ↵ to select</span>
          <Button type="button" variant="outline" onClick={onCancel}>
            Cancel
          </Button>
        </div>
      </div>
    );

  return (
    <div className="flex flex-col gap-4" data-new-song-step="1">
      <StepList step={step} />
      <div className="grid gap-6 lg:grid-cols-2">
        <div className="flex flex-col gap-3">
          <Field label="Lyrics">
            {(id) => (
              <>
                <div className="flex gap-2">
                  <ResetSliceButton
                    disabled={pending || !slicing.canReset}
                    onClick={slicing.reset}
                  />
                  <AutoSliceButton
                    disabled={pending || lyrics.trim() === ''}
                    onClick={() => setSliceOpen(true)}
                  />
                </div>
                <LimitedTextarea
                  id={id}
                  rows={14}
                  limit={LYRICS_MAX_CHARS}
                  placeholder={LYRICS_PLACEHOLDER}
                  value={lyrics}
                  disabled={pending}
                  className="[field-sizing:fixed]"
                  onChange={(event) => {
                    slicing.setLyrics(event.target.value);
                  }}
                />
              </>
            )}
          </Field>
          <p className="text-xs text-muted-foreground">
            {lyrics.trim() === ''
              ? 'Paste the lyrics. Every blank line starts a new slide.'
              : `${slideCountText(slides.length)}. Auto slice groups lines per slide.`}
          </p>
          {workspaceId !== undefined && (
            <SongBackgroundAudioSettings
              workspaceId={workspaceId}
              value={audio}
              onChange={setAudio}
              disabled={pending}
            />
          )}
        </div>
        <div className="flex flex-col gap-3">
          <div className="flex items-center justify-between gap-2">
            <span className="text-sm font-medium">Theme</span>
            <SongThemePicker
              songTitle={songName}
              themeId={themeId === '' ? null : themeId}
              themes={themes}
              pending={pending}
              showTitle
              onChange={(id) => setThemeId(id ?? '')}
            />
          </div>
          <div className="grid grid-cols-2 gap-3">
            <TempoField
              label="Tempo"
              value={tempo}
              onChange={setTempo}
              disabled={pending}
              placeholder="90"
              tip="Leave blank to use 90"
            />
            <TempoField
              label="BPM"
              value={bpm}
              onChange={setBpm}
              disabled={pending}
              placeholder="Optional"
              tip="Optional"
            />
          </div>
          <Field label="Preview size">
            {(id) => (
              <select
                id={id}
                className="h-8 rounded-md border border-input bg-input/30 px-2 text-sm"
                value={previewSize}
                onChange={(event) => {
                  const value = event.target.value;
                  setPreviewSize(isOneOf(THEME_FONT_SIZES, value) ? value : '');
                }}
              >
                <option value="">
                  {chosenTheme === undefined
                    ? 'Theme size'
                    : `Theme size (${THEME_FONT_SIZE_LABELS[chosenTheme.fontSize]})`}
                </option>
                {THEME_FONT_SIZES.map((size) => (
                  <option key={size} value={size}>
                    {THEME_FONT_SIZE_LABELS[size]}
                  </option>
                ))}
              </select>
            )}
          </Field>
          {previewSize === 'custom' && (
            <Field label="Custom size (px)">
              {(id) => (
                <Input
                  id={id}
                  type="number"
                  min={1}
                  max={300}
                  placeholder="Blank uses 72"
                  value={customPx}
                  onChange={(event) => setCustomPx(event.target.value)}
                />
              )}
            </Field>
          )}
          <PreviewModeToggle mode={mode} onModeChange={setMode} allLabel="All" />
          <p className="text-xs text-muted-foreground">
            {themeHelpText(themes)} Size override is preview only.
          </p>
          <SlidePreview
            slides={slides}
            index={current}
            look={look}
            tempo={previewTempo(tempo)}
            mode={mode}
            onIndexChange={setSlideIndex}
            onModeChange={setMode}
          />
        </div>
      </div>
      {errorLine}
      <div className="flex items-center justify-between gap-2 border-t pt-3">
        <Button type="button" variant="outline" onClick={() => setStep(0)}>
          Back
        </Button>
        <Button
          type="button"
          pending={pending}
          disabled={title.trim() === '' || lyrics.trim() === ''}
          onClick={() =>
            onSubmit({
              title: title.trim(),
              ...(showArtist ? { artist } : {}),
              lyrics,
              themeId: themeId === '' ? null : themeId,
              tempo,
              bpm,
              audio,
            })
          }
        >
          {submitLabel}
        </Button>
      </div>
      <AutoSliceDialog open={sliceOpen} onOpenChange={setSliceOpen} onSlice={slicing.slice} />
    </div>
  );
}
