// One program in the list: play, the link into the builder, and its actions.
import { Link } from '@tanstack/react-router';
import { CopyIcon, EllipsisIcon, PencilIcon, PlayIcon, Trash2Icon } from 'lucide-react';
import {
  Button,
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from '../../core/kit';
import type { ProgramPacing } from '../../library/look-override/pacing';
import type { ProgramSummary } from '../repository/program-records';
import {
  PACING_HINT,
  programCountsText,
  programHasEntries,
  programPacingText,
} from './program-meta';
import { ProgramDateTile, RunDateBadge } from './widgets';
import type { VirtualRowProps } from '../../core/virtual-list';

export function ProgramPlayButton({ program }: { program: ProgramSummary }) {
  const round =
    'inline-flex size-11 shrink-0 items-center justify-center rounded-full outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50';
  if (!programHasEntries(program)) {
    return (
      <button
        type="button"
        disabled
        aria-label={`Play ${program.title} (empty setlist)`}
        className={cn(round, 'bg-secondary text-muted-foreground opacity-60')}
      >
        <PlayIcon aria-hidden className="size-5" />
      </button>
    );
  }
  return (
    <Link
      to="/app/programs/$programId/run"
      params={{ programId: program.id }}
      aria-label={`Play ${program.title}`}
      className={cn(round, 'bg-app-green text-app-green-foreground hover:bg-app-green-hover')}
    >
      <PlayIcon aria-hidden className="size-5 fill-current" />
    </Link>
  );
}

export interface ProgramRowActions {
  onRename: () => void;
  onDuplicate: () => void;
  onDelete: () => void;
}

export function ProgramRow({
  program,
  pacing,
  busy,
  now,
  actions,
  rowProps,
}: {
  program: ProgramSummary;
  pacing: ProgramPacing | undefined;
  busy: boolean;
  now: Date;
  actions: ProgramRowActions;
  /** Its place among the rows of its section. */
  rowProps: VirtualRowProps;
}) {
  const pacingText = programPacingText(pacing);
  return (
    <li
      {...rowProps}
      data-program-id={program.id}
      className="flex items-center gap-3 rounded-xl border bg-card px-3 py-2.5"
    >
      <ProgramPlayButton program={program} />
      <Link
        to="/app/programs/$programId"
        params={{ programId: program.id }}
        className="flex min-w-0 flex-1 items-center gap-3 rounded-lg outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
      >
        <ProgramDateTile scheduledOn={program.scheduledOn} />
        <span className="flex min-w-0 flex-col gap-1">
          <span className="truncate font-medium">{program.title}</span>
          <span className="flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
            <RunDateBadge scheduledOn={program.scheduledOn} now={now} />
            <span>{programCountsText(program)}</span>
            {pacingText !== null && <span title={PACING_HINT}>{pacingText}</span>}
          </span>
        </span>
      </Link>
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild disabled={busy}>
          <Button variant="ghost" size="icon" aria-label={`Actions for ${program.title}`}>
            <EllipsisIcon aria-hidden />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem onSelect={actions.onRename}>
            <PencilIcon aria-hidden />
            Rename
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={actions.onDuplicate}>
            <CopyIcon aria-hidden />
            Duplicate
          </DropdownMenuItem>
          <DropdownMenuItem variant="destructive" onSelect={actions.onDelete}>
            <Trash2Icon aria-hidden />
            Delete
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    </li>
  );
}
