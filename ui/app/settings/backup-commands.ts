// The UI's two calls into the host's backup commands. The archive itself is
// written and checked by the host; these only carry the request and the answer.
import { invoke, isDesktopShell } from '../../core/shell';

export const EXPORT_NEEDS_DESKTOP = 'Backup export requires the installed desktop app.';
export const IMPORT_NEEDS_DESKTOP = 'Backup import requires the installed desktop app.';

export interface BackupExportResult {
  path: string;
  bytes: number;
}

function readExportResult(value: unknown): BackupExportResult {
  if (typeof value === 'object' && value !== null) {
    const { path, bytes } = value as Record<string, unknown>;
    if (typeof path === 'string' && typeof bytes === 'number' && Number.isFinite(bytes)) {
      return { path, bytes };
    }
  }
  // An answer we cannot read is a failure without a text of its own.
  throw new Error('');
}

/** Asks the host for a file with its save dialog and writes the archive there. */
export async function exportQuarnBackup(): Promise<BackupExportResult> {
  if (!isDesktopShell()) throw new Error(EXPORT_NEEDS_DESKTOP);
  return readExportResult(await invoke<unknown>('export_quarn_backup'));
}

function toByteArray(bytes: Uint8Array | ArrayBuffer | readonly number[]): Uint8Array {
  if (bytes instanceof Uint8Array) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  return Uint8Array.from(bytes);
}

/**
 * Hands an archive to the host, which stages it for the next start. The bytes
 * travel in the bridge's binary frame: the host reads them as the same `data`
 * argument, and an archive of hundreds of megabytes would not fit a text frame
 * as a list of numbers.
 */
export async function importQuarnBackupBytes(
  bytes: Uint8Array | ArrayBuffer | readonly number[],
): Promise<void> {
  if (!isDesktopShell()) throw new Error(IMPORT_NEEDS_DESKTOP);
  await invoke<unknown>(
    'import_quarn_backup_bytes',
    {},
    { bytes: { key: 'data', data: toByteArray(bytes) } },
  );
}
