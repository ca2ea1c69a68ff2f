// The edit form of one song with its live slide preview, shared by the songs
// page, the setlist builder and the run deck. It only gathers what was typed;
// the caller converts, checks and stores it.
import { useMemo, useRef, useState, type ReactNode } from 'react';
import { Button } from '../../../core/kit/button';
import { cn } from '../../../core/kit/cn';
import { LimitedTextarea } from '../../../core/kit/text-limit';
import type { Song } from '../song-repository';
import type { BackgroundAudioSettings } from '../../audio/background-audio';
import { SongBackgroundAudioSettings } from '../../audio/song-background-audio-settings';
import { LYRICS_MAX_CHARS } from '../../lyrics/lyrics-text';
import { setLyricSectionHeader } from '../../lyrics/section-header-edit';
import { splitLyricSlides } from '../../lyrics/slide-split';
import { SongThemePicker } from '../../themes/song-theme-picker';
import type { ThemeRecord } from '../../themes/theme-look';
import { LyricsLookup } from '../lookup/lyrics-lookup';
import type { LyricsSearch } from '../lookup/lyrics-search';
import { AutoSliceDialog } from './auto-slice-dialog';
import { previewLook, previewTempo } from './preview-look';
import { SectionMenu } from './section-menu';
import {
  clampSlideIndex,
  PreviewModeToggle,
  PreviewStage,
  SlidePreview,
  slideCountText,
  type PreviewMode,
} from './slide-preview';
import { songDraftFields } from './song-drafts';
import {
  ArtistField,
  AutoSliceButton,
  Field,
  ResetSliceButton,
  TempoField,
  TitleField,
} from './song-form-fields';
import type { SongDraftFields, SongFormValues } from './song-fields';
import { useAutosave } from './use-autosave';
import { useLyricsSlicing } from './use-lyrics-slicing';
import { useSlideArrowKeys } from './use-slide-arrow-keys';

export const LYRICS_PLACEHOLDER = 'Verse 1\nAmazing grace, how sweet the sound\n\nChorus\n...';

export interface SongEditorProps {
  song?: Song | null;
  workspaceId?: string;
  themes: readonly ThemeRecord[];
  pending?: boolean;
  error?: string | null;
  submitLabel?: string;
  showSubmitRow?: boolean;
  formId?: string;
  layout?: 'stack' | 'split';
  showArtist?: boolean;
  hideBackgroundAudio?: boolean;
  showLyricsLookup?: boolean;
  onSubmit: (values: SongFormValues) => void;
  extraActions?: ReactNode;
  autosaveKey?: string;
  onAutosave?: (fields: SongDraftFields) => void;
  /** The lyrics search; the host's unless given. */
  lyricsSearch?: LyricsSearch;
}

/** A fresh form for every song, so nothing typed for one song leaks into another. */
export function SongEditor(props: SongEditorProps) {
  return <SongEditorForm key={props.song?.id ?? 'new'} {...props} />;
}

export function themeHelpText(themes: readonly ThemeRecord[]): string {
  return themes.length === 0
    ? 'No themes yet. Create one in Themes, then pick it here.'
    : 'Looks are built in Themes. This only assigns one to the song.';
}

function SongEditorForm({
  song = null,
  workspaceId,
  themes,
  pending = false,
  error = null,
  submitLabel = 'Save',
  showSubmitRow = true,
  formId,
  layout = 'stack',
  showArtist = true,
  hideBackgroundAudio = false,
  showLyricsLookup = true,
  onSubmit,
  extraActions,
  autosaveKey,
  onAutosave,
  lyricsSearch,
}: SongEditorProps) {
  const opened = useMemo(() => songDraftFields(song), [song]);
  const [title, setTitle] = useState(opened.title);
  const [artist, setArtist] = useState(opened.artist);
  const slicing = useLyricsSlicing(opened.lyrics);
  const { lyrics } = slicing;
  const [themeId, setThemeId] = useState(opened.themeId);
  const [tempo, setTempo] = useState(opened.tempo);
  const [bpm, setBpm] = useState(opened.bpm);
  const [audio, setAudio] = useState<BackgroundAudioSettings | null>(song?.audio ?? null);
  const [slideIndex, setSlideIndex] = useState(0);
  const [mode, setMode] = useState<PreviewMode>('single');
  const [sliceOpen, setSliceOpen] = useState(false);
  const titleRef = useRef<HTMLInputElement>(null);
  const lyricsRef = useRef<HTMLTextAreaElement>(null);
  const caret = useRef<number | null>(null);
  const editorRef = useRef<HTMLDivElement>(null);

  const flushAutosave = useAutosave(
    { title, artist, lyrics, themeId, tempo, bpm },
    autosaveKey !== undefined ? onAutosave : undefined,
  );

  const slides = useMemo(() => (lyrics.trim() === '' ? [] : splitLyricSlides(lyrics)), [lyrics]);
  const current = clampSlideIndex(slideIndex, slides.length);
  const look = previewLook(themes, themeId, song?.themeId === themeId ? song.theme : null);
  const tempoForPreview = previewTempo(tempo);
  const songName = title.trim() === '' ? 'this song' : title.trim();

  useSlideArrowKeys({
    enabled: layout === 'split' && !sliceOpen,
    container: editorRef,
    onStep: (step) => setSlideIndex(clampSlideIndex(current + step, slides.length)),
  });

  const pickSection = (label: string | null) => {
    const at = caret.current ?? lyrics.length;
    const edit = setLyricSectionHeader(lyrics, at, label);
    slicing.setLyrics(edit.lyrics);
    caret.current = edit.cursor;
    requestAnimationFrame(() => {
      const field = lyricsRef.current;
      if (field === null) return;
      field.focus();
      field.setSelectionRange(edit.cursor, edit.cursor);
    });
  };

  const submit = () => {
    flushAutosave();
    onSubmit({
      title,
      ...(showArtist ? { artist } : {}),
      lyrics,
      themeId: themeId === '' ? null : themeId,
      tempo,
      bpm,
      audio,
    });
  };

  const rememberCaret = () => {
    caret.current = lyricsRef.current?.selectionStart ?? null;
  };

  const themeBlock = (withPreview: boolean) => (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <span className="text-sm font-medium">Theme</span>
        <SongThemePicker
          songTitle={songName}
          themeId={themeId === '' ? null : themeId}
          look={look}
          themes={themes}
          pending={pending}
          showTitle
          onChange={(id) => setThemeId(id ?? '')}
        />
      </div>
      {withPreview && (
        <PreviewStage slides={slides} index={current} look={look} tempo={tempoForPreview} />
      )}
      <p className="text-xs text-muted-foreground">
        {themeHelpText(themes)}{' '}
        <a className="text-primary underline-offset-4 hover:underline" href="#/app/themes">
          Open themes
        </a>
      </p>
    </div>
  );

  const form = (
    <form
      id={formId}
      className="flex flex-col gap-4"
      // The caller checks the fields and shows its own sentence for each.
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        submit();
      }}
    >
      {showLyricsLookup && (
        <LyricsLookup
          disabled={pending}
          search={lyricsSearch}
          onUse={(result) => {
            setTitle(result.title);
            setArtist(result.artist);
            slicing.setLyrics(result.lyrics);
            slicing.forgetPreSlice();
          }}
          onManual={(query) => {
            if (title.trim() === '') setTitle(query.trim());
            titleRef.current?.focus();
          }}
        />
      )}
      {themeBlock(layout === 'stack')}
      <TitleField
        value={title}
        onChange={setTitle}
        disabled={pending}
        inputRef={titleRef}
        required
      />
      {showArtist && <ArtistField value={artist} onChange={setArtist} disabled={pending} />}
      <TempoField
        label="Tempo"
        value={tempo}
        onChange={setTempo}
        disabled={pending}
        placeholder="Blank uses 90"
        help="30 to 300. Blank uses 90 unless the deck overrides it. Tempo drives karaoke motion."
      />
      <TempoField
        label="BPM"
        value={bpm}
        onChange={setBpm}
        disabled={pending}
        placeholder="Optional musical tempo"
        help="Saved with the song for upcoming BPM features. Karaoke follows Tempo above."
      />
      {!hideBackgroundAudio && (
        <SongBackgroundAudioSettings
          workspaceId={workspaceId}
          value={audio}
          onChange={setAudio}
          disabled={pending}
        />
      )}
      <Field label="Lyrics">
        {(id) => (
          <>
            <div className="flex flex-wrap gap-2">
              <SectionMenu disabled={pending} onPick={pickSection} />
              <AutoSliceButton
                disabled={pending || lyrics.trim() === ''}
                onClick={() => setSliceOpen(true)}
              />
              <ResetSliceButton disabled={pending || !slicing.canReset} onClick={slicing.reset} />
            </div>
            <LimitedTextarea
              id={id}
              ref={lyricsRef}
              required
              limit={LYRICS_MAX_CHARS}
              rows={layout === 'split' ? 18 : 16}
              placeholder={LYRICS_PLACEHOLDER}
              value={lyrics}
              disabled={pending}
              className="[field-sizing:fixed]"
              onChange={(event) => {
                slicing.setLyrics(event.target.value);
                caret.current = event.target.selectionStart;
              }}
              onSelect={rememberCaret}
              onKeyUp={rememberCaret}
              onClick={rememberCaret}
            />
            <p className="text-xs text-muted-foreground" data-slot="lyrics-help">
              {lyrics.trim() === ''
                ? 'Paste lyrics, then auto slice to choose lines per slide.'
                : `${slides.length} slides. Auto slice groups lines; Reset slice puts the section back together. Use Section to label a slide (Verse, Chorus...); the run deck's section chips come from those labels.`}
            </p>
          </>
        )}
      </Field>
      {error !== null && error !== '' && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      {showSubmitRow && (
        <div className="flex flex-wrap items-center justify-end gap-2">
          {extraActions}
          <Button type="submit" pending={pending}>
            {submitLabel}
          </Button>
        </div>
      )}
    </form>
  );

  const dialog = (
    <AutoSliceDialog open={sliceOpen} onOpenChange={setSliceOpen} onSlice={slicing.slice} />
  );

  if (layout === 'stack')
    return (
      <div ref={editorRef} data-song-editor="stack">
        {form}
        {dialog}
      </div>
    );

  return (
    <div
      ref={editorRef}
      data-song-editor="split"
      className="grid min-h-0 gap-6 lg:h-full lg:grid-cols-[minmax(0,26rem)_minmax(0,1fr)]"
    >
      <div className="min-h-0 overflow-y-auto pr-1">{form}</div>
      <div className={cn('flex min-h-0 flex-col gap-3 overflow-y-auto')}>
        <div className="flex items-center justify-between gap-2">
          <PreviewModeToggle mode={mode} onModeChange={setMode} />
          <span className="text-sm text-muted-foreground">{slideCountText(slides.length)}</span>
        </div>
        <SlidePreview
          slides={slides}
          index={current}
          look={look}
          tempo={tempoForPreview}
          mode={mode}
          onIndexChange={setSlideIndex}
          onModeChange={setMode}
        />
      </div>
      {dialog}
    </div>
  );
}
