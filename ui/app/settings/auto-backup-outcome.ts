// The last automatic backup's outcome, recorded by the host after each daily
// backup. A failed automatic backup is otherwise only a line on the host's
// standard error, which a desktop user never sees.
import { useEffect, useState } from 'react';
import { invoke, isDesktopShell } from '../../core/shell';

export interface AutoBackupOutcome {
  finishedAt: string;
  ok: boolean;
  error: string | null;
  archive: string | null;
}

// The host's sentence when the library with its media passes the size limit.
export const BACKUP_TOO_LARGE = 'Backup is too large.';
export const TOO_LARGE_ADVICE =
  'Your library with its media is larger than a backup may be, so no automatic backup is made. Large videos are the usual cause: remove media you no longer use from the Media page, and the next daily backup tries again.';
export const OTHER_FAILURE_ADVICE =
  'Save a backup by hand now with "Export backup" in the backup settings, and check that the data folder has free space and can be written.';
// The backup writes every day and at each start; a minute is soon enough to notice a change.
export const OUTCOME_POLL_MS = 60_000;

function readOutcome(value: unknown): AutoBackupOutcome | null {
  if (typeof value !== 'object' || value === null) return null;
  const { finishedAt, ok, error, archive } = value as Record<string, unknown>;
  if (typeof finishedAt !== 'string' || typeof ok !== 'boolean') return null;
  return {
    finishedAt,
    ok,
    error: typeof error === 'string' ? error : null,
    archive: typeof archive === 'string' ? archive : null,
  };
}

/** The recorded outcome, or null before the first backup, outside the shell or when it cannot be read. */
export async function readAutoBackupOutcome(): Promise<AutoBackupOutcome | null> {
  if (!isDesktopShell()) return null;
  try {
    return readOutcome(await invoke<unknown>('auto_backup_status'));
  } catch {
    return null;
  }
}

/** What the operator can do about a failed automatic backup. */
export function autoBackupAdvice(error: string | null): string {
  return error?.trim() === BACKUP_TOO_LARGE ? TOO_LARGE_ADVICE : OTHER_FAILURE_ADVICE;
}

/** The stored time as the operator's clock shows it; the stored text when it is no time. */
export function outcomeTime(finishedAt: string): string {
  const time = Date.parse(finishedAt);
  if (Number.isNaN(time)) return finishedAt;
  return new Date(time).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

export function failedBackupText(outcome: AutoBackupOutcome): string {
  const reason = outcome.error?.trim() ? outcome.error.trim() : 'no reason was given.';
  return `The last automatic backup failed (${outcomeTime(outcome.finishedAt)}): ${reason}`;
}

/** The outcome, read at mount and then every `pollMs` and whenever the window comes back to the front. */
export function useAutoBackupOutcome(pollMs: number = OUTCOME_POLL_MS): AutoBackupOutcome | null {
  const [outcome, setOutcome] = useState<AutoBackupOutcome | null>(null);
  useEffect(() => {
    let live = true;
    const load = () => {
      void readAutoBackupOutcome().then((next) => {
        if (live) setOutcome(next);
      });
    };
    load();
    const timer = setInterval(load, pollMs);
    window.addEventListener('focus', load);
    return () => {
      live = false;
      clearInterval(timer);
      window.removeEventListener('focus', load);
    };
  }, [pollMs]);
  return outcome;
}
