// The builder's header: back to the programs, the title with rename, the run
// date chip, the Look toggle, the count line and "Run service".
import { Link } from '@tanstack/react-router';
import { ArrowLeftIcon, CalendarIcon, PaletteIcon, PencilIcon, PlayIcon } from 'lucide-react';
import { useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { Button, cn, ControlTooltip, Input } from '../../core/kit';
import { RunDateBadge } from '../list/widgets';
import type { OwnedProgram } from '../repository/program-records';

export const TITLE_LIMIT_MESSAGE = 'Title must be 1 to 200 characters';

const SHORT_DATE = new Intl.DateTimeFormat('en-US', {
  weekday: 'short',
  month: 'short',
  day: 'numeric',
});

/** "Sun, Apr 5" for a stored run date; null for none or an unreadable one. */
export function runDateChipText(scheduledOn: string | null): string | null {
  const match = scheduledOn === null ? null : /^(\d{4})-(\d{2})-(\d{2})$/.exec(scheduledOn);
  if (match === null) return null;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  return Number.isNaN(date.getTime()) ? null : SHORT_DATE.format(date);
}

export function RunServiceButton({
  programId,
  empty,
  className,
}: {
  programId: string;
  empty: boolean;
  className?: string;
}) {
  if (empty)
    return (
      <div className={cn('flex flex-col items-end gap-1', className)}>
        <ControlTooltip label="Add songs to run this program">
          <Button disabled className="w-full">
            <PlayIcon aria-hidden />
            Run service
          </Button>
        </ControlTooltip>
        <span className="text-xs text-muted-foreground">Add songs to run</span>
      </div>
    );
  return (
    <Button asChild className={cn('bg-app-green text-black hover:bg-app-green/90', className)}>
      <Link to="/app/programs/$programId/run" params={{ programId }}>
        <PlayIcon aria-hidden />
        Run service
      </Link>
    </Button>
  );
}

export function ProgramBuilderHeader({
  program,
  compact,
  disabled,
  countLine,
  summary,
  lookOpen,
  onLookOpenChange,
  onRename,
  onSchedule,
}: {
  program: OwnedProgram;
  compact: boolean;
  disabled: boolean;
  countLine: string;
  summary: string | null;
  lookOpen: boolean;
  onLookOpenChange: (open: boolean) => void;
  /** Answers whether the rename went through. */
  onRename: (title: string) => Promise<boolean>;
  onSchedule: (scheduledOn: string | null) => void;
}) {
  const [renaming, setRenaming] = useState(false);
  const [shownTitle, setShownTitle] = useState(program.title);
  const [typed, setTyped] = useState('');
  const [renameError, setRenameError] = useState('');
  const dateInput = useRef<HTMLInputElement>(null);
  const chipText = runDateChipText(program.scheduledOn);

  const startRename = () => {
    setTyped(shownTitle);
    setRenameError('');
    setRenaming(true);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const title = typed.trim();
    if (title.length < 1 || title.length > 200) {
      setRenameError(TITLE_LIMIT_MESSAGE);
      return;
    }
    if (title === shownTitle) {
      setRenaming(false);
      return;
    }
    void onRename(title).then((ok) => {
      if (!ok) return;
      setShownTitle(title);
      setRenaming(false);
    });
  };

  const onRenameKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      setRenaming(false);
    }
  };

  const openDatePicker = () => {
    const input = dateInput.current;
    if (input === null) return;
    try {
      input.showPicker();
    } catch {
      input.focus();
      input.click();
    }
  };

  return (
    <header className="flex flex-col gap-3 border-b p-4">
      <div className="flex items-center gap-2">
        {compact ? (
          <Button asChild variant="ghost" size="icon">
            <Link to="/app" aria-label="Back to programs">
              <ArrowLeftIcon aria-hidden />
            </Link>
          </Button>
        ) : (
          <Button asChild variant="ghost" size="sm">
            <Link to="/app">
              <ArrowLeftIcon aria-hidden />
              Programs
            </Link>
          </Button>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-3">
        {renaming ? (
          <form onSubmit={submit} className="flex flex-wrap items-center gap-2">
            <label htmlFor="program-title" className="sr-only">
              Program name
            </label>
            <Input
              id="program-title"
              value={typed}
              maxLength={200}
              autoFocus
              className="w-72"
              onKeyDown={onRenameKey}
              onChange={(event) => {
                setTyped(event.target.value);
                setRenameError('');
              }}
            />
            <Button type="submit" size="sm" disabled={disabled}>
              Save
            </Button>
            <Button type="button" size="sm" variant="ghost" onClick={() => setRenaming(false)}>
              Cancel
            </Button>
            {renameError !== '' && (
              <p role="alert" className="w-full text-sm text-destructive">
                {renameError}
              </p>
            )}
          </form>
        ) : (
          <div className="flex min-w-0 items-center gap-1">
            <h1
              className={cn(
                'truncate font-display font-semibold',
                compact ? 'text-xl' : 'text-3xl',
              )}
            >
              {shownTitle}
            </h1>
            <Button
              variant="ghost"
              size="icon-sm"
              aria-label={`Rename ${shownTitle}`}
              disabled={disabled}
              onClick={startRename}
            >
              <PencilIcon aria-hidden />
            </Button>
          </div>
        )}
        {!compact && summary !== null && (
          <span className="text-sm text-muted-foreground">{summary}</span>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Button
          variant="outline"
          size="sm"
          aria-label={chipText === null ? 'Set run date' : `Run date ${chipText}. Change date`}
          disabled={disabled}
          onClick={openDatePicker}
        >
          <CalendarIcon aria-hidden />
          {chipText ?? 'Set run date'}
        </Button>
        <input
          ref={dateInput}
          id="scheduled-on"
          type="date"
          min="2020-01-01"
          max="2100-12-31"
          tabIndex={-1}
          aria-hidden
          className="sr-only"
          value={program.scheduledOn ?? ''}
          onChange={(event) => {
            const value = event.target.value;
            if (value !== (program.scheduledOn ?? '')) onSchedule(value === '' ? null : value);
          }}
        />
        <RunDateBadge scheduledOn={program.scheduledOn} />
        <Button
          variant="outline"
          size="sm"
          aria-expanded={lookOpen}
          onClick={() => onLookOpenChange(!lookOpen)}
        >
          <PaletteIcon aria-hidden />
          Look
        </Button>
        {!compact && (
          <RunServiceButton
            programId={program.id}
            empty={program.items.length === 0}
            className="ml-auto"
          />
        )}
      </div>
      {compact && <p className="text-sm text-muted-foreground">{countLine}</p>}
    </header>
  );
}
