// The theme editor: title and look controls on the left (a bottom sheet on
// phones), the live stage preview on the right. It keeps the edit, knows
// whether it is saved, and holds back a navigation away from unsaved changes.
import { Link, useBlocker } from '@tanstack/react-router';
import { ArrowLeftIcon } from 'lucide-react';
import { useEffect, useId, useRef, useState } from 'react';
import { toast } from 'sonner';
import { Button, cn, Label, LimitedInput, SAMPLE_LYRIC_SLIDES } from '../../../core/kit';
import { themeLookFromRecord } from '../look-reader';
import { validateThemeLook } from '../look-validator';
import { DEFAULT_THEME_LOOK, type ThemeLook, type ThemeRecord } from '../theme-look';
import { LeaveDialog } from './leave-dialog';
import {
  LOOK_CONTROL_SECTIONS,
  ThemeLookControls,
  type LookControlSection,
} from './theme-look-controls';
import { ThemePreview } from './theme-preview';
import {
  builtInThemeNote,
  editorSnapshot,
  lookWarning,
  saveRefusal,
  NEW_THEME_TITLE,
  restartsPreview,
  THEME_TITLE_MAX_LENGTH,
  themeUsageLine,
  type ThemeEntry,
} from './theme-editor-state';
import { useDemoSlideKeys } from './use-demo-slide-keys';

/** Each answers the stored theme, or null after a failure it has already reported. */
export interface ThemeEditorOperations {
  onSave: (title: string, look: ThemeLook) => Promise<ThemeRecord | null>;
  onSaveAsCopy: (title: string, look: ThemeLook) => Promise<ThemeRecord | null>;
  onDuplicate: () => Promise<ThemeRecord | null>;
  /** Opens another theme's editor (a new theme, a copy). */
  onOpen: (id: string) => void;
}

export interface ThemeEditorProps extends ThemeEditorOperations {
  theme: ThemeEntry | null;
  pending: boolean;
  error: string;
}

function storedTitle(theme: ThemeEntry | null): string {
  return theme?.title ?? NEW_THEME_TITLE;
}

function storedLook(theme: ThemeEntry | null): ThemeLook {
  return theme === null ? { ...DEFAULT_THEME_LOOK } : themeLookFromRecord(theme);
}

export function ThemeEditor({
  theme,
  pending,
  error,
  onSave,
  onSaveAsCopy,
  onDuplicate,
  onOpen,
}: ThemeEditorProps) {
  const themeId = theme?.id ?? null;
  const builtIn = theme?.isDefault === true;
  const titleId = useId();

  const resetKey = theme === null ? 'new' : `${theme.id}|${theme.updatedAt}`;
  const [seenKey, setSeenKey] = useState(resetKey);
  const [title, setTitle] = useState(() => storedTitle(theme));
  const [look, setLook] = useState(() => storedLook(theme));
  const [saved, setSaved] = useState(() =>
    editorSnapshot(themeId, storedTitle(theme), storedLook(theme)),
  );
  const [slide, setSlide] = useState(0);
  const [previewKey, setPreviewKey] = useState(0);
  const [section, setSection] = useState<LookControlSection>('background');
  const [sheetExpanded, setSheetExpanded] = useState(false);
  const [saving, setSaving] = useState(false);
  // The edit a save was refused for; the reason shows until the edit changes.
  const [refused, setRefused] = useState<string | null>(null);

  // Another theme, or the same one saved: start again from what is stored.
  if (seenKey !== resetKey) {
    setSeenKey(resetKey);
    setTitle(storedTitle(theme));
    setLook(storedLook(theme));
    setSaved(editorSnapshot(themeId, storedTitle(theme), storedLook(theme)));
  }

  const dirty = editorSnapshot(themeId, title, look) !== saved;
  const busy = pending || saving;

  // The blocker asks these at navigation time, after any render in between.
  const dirtyRef = useRef(dirty);
  const leavingOnPurpose = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    dirtyRef.current = dirty;
  });
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const holdsBack = () => dirtyRef.current && !leavingOnPurpose.current;
  const blocker = useBlocker({
    shouldBlockFn: holdsBack,
    enableBeforeUnload: holdsBack,
    withResolver: true,
  });
  const blockerRef = useRef(blocker);
  useEffect(() => {
    blockerRef.current = blocker;
  });

  const open = (id: string) => {
    leavingOnPurpose.current = true;
    onOpen(id);
  };

  const changeLook = (next: ThemeLook) => {
    if (restartsPreview(look, next)) setPreviewKey((key) => key + 1);
    setLook(next);
  };

  const stepSlide = (delta: -1 | 1) =>
    setSlide((current) => Math.min(SAMPLE_LYRIC_SLIDES.length - 1, Math.max(0, current + delta)));
  useDemoSlideKeys(stepSlide);

  const submit = async (): Promise<void> => {
    if (!dirty || busy) return;
    const refusal = saveRefusal(title, look, builtIn);
    if (refusal !== '') {
      // Stay with the edit and say why; a held-back navigation waits for the next save.
      setRefused(editorSnapshot(themeId, title, look));
      if (blockerRef.current.status === 'blocked') blockerRef.current.reset();
      return;
    }
    const trimmed = title.trim();
    // The look as the strict check reads it, so the editor keeps showing what is stored.
    const checked = validateThemeLook(look);
    const before = saved;
    // Taken as saved at once, so a second press or a leave does not ask again.
    setTitle(trimmed);
    setLook(checked);
    setSaved(editorSnapshot(themeId, trimmed, checked));
    setSaving(true);
    const answer = builtIn ? await onSaveAsCopy(trimmed, checked) : await onSave(trimmed, checked);
    if (!mounted.current) return;
    setSaving(false);
    const held = blockerRef.current;
    if (answer === null) {
      setSaved(before);
      if (held.status === 'blocked') held.reset();
      return;
    }
    toast.success(builtIn ? 'Saved as a new theme' : 'Theme saved');
    if (held.status === 'blocked') {
      leavingOnPurpose.current = true;
      held.proceed();
    } else if (answer.id !== themeId) {
      open(answer.id);
    }
  };

  const discard = () => {
    setTitle(storedTitle(theme));
    setLook(storedLook(theme));
  };

  const duplicate = async () => {
    const copy = await onDuplicate();
    if (copy !== null && mounted.current) open(copy.id);
  };

  const chooseSection = (next: LookControlSection) => {
    setSection(next);
    setSheetExpanded(true);
  };

  const warning = lookWarning(look);
  const refusal =
    refused === editorSnapshot(themeId, title, look) ? saveRefusal(title, look, builtIn) : '';
  const usage =
    theme === null
      ? 'Make a look once, then assign it to songs.'
      : themeUsageLine(theme.songCount, theme.programLooks.length);

  return (
    <div className="flex min-h-0 flex-1 flex-col lg:flex-row">
      <form
        aria-label="Theme"
        // The look check below says what is wrong; the browser's own bubbles would not.
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
        className={cn(
          'flex min-h-0 flex-col border-border bg-background',
          'max-lg:fixed max-lg:inset-x-0 max-lg:bottom-0 max-lg:z-30 max-lg:rounded-t-xl max-lg:border-t',
          sheetExpanded ? 'max-lg:h-[38vh]' : 'max-lg:h-[44vh]',
          'lg:w-[452px] lg:shrink-0 lg:border-r',
        )}
      >
        <div className="flex flex-col gap-3 border-b p-4">
          <Link
            to="/app/themes"
            className="inline-flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
          >
            <ArrowLeftIcon aria-hidden className="size-4" />
            Themes
          </Link>
          <div className="flex flex-col gap-1.5">
            <Label htmlFor={titleId}>Theme name</Label>
            <LimitedInput
              id={titleId}
              value={title}
              limit={THEME_TITLE_MAX_LENGTH}
              disabled={busy}
              onChange={(event) => {
                setTitle(event.target.value);
              }}
            />
          </div>
          <p className="text-xs text-muted-foreground">{usage}</p>
          {builtIn && theme !== null && (
            <p className="text-xs text-muted-foreground">{builtInThemeNote(theme.title)}</p>
          )}
          {dirty && (
            <p className="flex items-center gap-1.5 text-xs text-amber-400">
              <span aria-hidden className="size-1.5 rounded-full bg-amber-400" />
              Unsaved
            </p>
          )}
        </div>

        <div
          className="border-b px-4 py-2 lg:hidden"
          onClick={(event) => {
            if (event.target === event.currentTarget) setSheetExpanded((value) => !value);
          }}
        >
          <div role="tablist" aria-label="Look controls" className="flex gap-2">
            {LOOK_CONTROL_SECTIONS.map((name) => (
              <button
                key={name}
                type="button"
                role="tab"
                aria-selected={section === name}
                onClick={() => chooseSection(name)}
                className={cn(
                  'rounded-md px-3 py-1.5 text-sm capitalize',
                  section === name ? 'bg-accent text-foreground' : 'text-muted-foreground',
                )}
              >
                {name}
              </button>
            ))}
          </div>
        </div>

        <div className="min-h-0 flex-1 overflow-y-auto p-4">
          <ThemeLookControls look={look} disabled={busy} onChange={changeLook} section={section} />
        </div>

        {refusal !== '' ? (
          <p role="alert" className="border-t px-4 py-2 text-xs text-destructive">
            {`Not saved: ${refusal}`}
          </p>
        ) : (
          warning !== '' && (
            <p role="status" className="border-t px-4 py-2 text-xs text-amber-400">
              {warning}
            </p>
          )
        )}
        {error !== '' && (
          <p role="alert" className="border-t px-4 py-2 text-xs text-destructive">
            {error}
          </p>
        )}
        <div className="flex items-center justify-end gap-2 border-t p-4">
          <Button type="button" variant="ghost" disabled={!dirty || busy} onClick={discard}>
            Discard
          </Button>
          <Button type="button" variant="outline" disabled={busy} onClick={() => void duplicate()}>
            Duplicate
          </Button>
          <Button type="submit" disabled={!dirty} pending={busy}>
            {builtIn ? 'Save as copy' : 'Save'}
          </Button>
        </div>
      </form>

      <ThemePreview
        look={look}
        slide={slide}
        previewKey={previewKey}
        onSlide={setSlide}
        onReplay={() => setPreviewKey((key) => key + 1)}
      />

      <LeaveDialog
        open={blocker.status === 'blocked'}
        title={title}
        saving={saving}
        onDiscard={() => {
          leavingOnPurpose.current = true;
          blocker.proceed?.();
        }}
        onKeepEditing={() => blocker.reset?.()}
        onSave={() => void submit()}
      />
    </div>
  );
}
