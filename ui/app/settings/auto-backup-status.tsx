import { Link } from '@tanstack/react-router';
import { TriangleAlertIcon } from 'lucide-react';
import {
  autoBackupAdvice,
  failedBackupText,
  outcomeTime,
  useAutoBackupOutcome,
  type AutoBackupOutcome,
} from './auto-backup-outcome';

// Inside the backup section: when the last automatic backup ran and, after a
// failure, why and what to do.
export function AutoBackupStatus({ outcome }: { outcome: AutoBackupOutcome | null }) {
  if (!outcome) return null;
  if (outcome.ok) {
    return (
      <p className="text-sm text-muted-foreground" data-auto-backup="ok">
        Last automatic backup: {outcomeTime(outcome.finishedAt)}.
      </p>
    );
  }
  return (
    <div
      role="alert"
      data-auto-backup="failed"
      className="flex flex-col gap-1 rounded-lg border border-destructive/60 bg-destructive/10 p-3 text-sm"
    >
      <p className="font-medium">{failedBackupText(outcome)}</p>
      <p>{autoBackupAdvice(outcome.error)}</p>
    </div>
  );
}

// The app shell's notice while the last automatic backup failed, so the
// operator learns of it without opening the settings.
export function AutoBackupNotice() {
  const outcome = useAutoBackupOutcome();
  if (!outcome || outcome.ok) return null;
  return (
    <div
      role="alert"
      data-shell-part="auto-backup-notice"
      className="flex shrink-0 items-center gap-2 border-b border-destructive/60 bg-destructive/15 px-4 py-2 text-sm"
    >
      <TriangleAlertIcon className="size-4 shrink-0" aria-hidden />
      <span className="min-w-0 flex-1">
        {failedBackupText(outcome)} {autoBackupAdvice(outcome.error)}
      </span>
      <Link to="/app/settings" className="shrink-0 font-medium underline underline-offset-2">
        Backup settings
      </Link>
    </div>
  );
}
