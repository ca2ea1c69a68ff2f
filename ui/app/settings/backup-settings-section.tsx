import { useRef, useState } from 'react';
import { Button, FilePicker } from '../../core/kit';
import { useAutoBackupOutcome } from './auto-backup-outcome';
import { AutoBackupStatus } from './auto-backup-status';
import { exportQuarnBackup, importQuarnBackupBytes } from './backup-commands';
import { failureText, isAbort } from './failure-text';
import { SettingsPanel } from './settings-panel';

export const BACKUP_DESCRIPTION =
  'Export or import a .quarn.zip archive with your library and media on this PC. Quarn also keeps the last seven daily backups in your data folder automatically.';
export const IMPORT_STAGED_TEXT =
  'Backup staged. Quit Quarn completely and open it again to finish importing. Auto-backups in your data folder are kept.';
const EXPORT_FALLBACK = 'Export failed.';
const IMPORT_FALLBACK = 'Import failed.';

// Halves round up: 1536 bytes are reported as 2 KB.
export function exportedText(bytes: number): string {
  return `Backup saved (${Math.round(bytes / 1024)} KB).`;
}

async function readFileBytes(file: File): Promise<Uint8Array> {
  if (typeof file.arrayBuffer === 'function') return new Uint8Array(await file.arrayBuffer());
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error ?? new Error(''));
    reader.readAsArrayBuffer(file);
  });
}

// Export and import of the whole library. One action at a time: the import
// unpacks on the host's main thread, and two imports would unpack into the
// same staging folder.
export function BackupSettingsSection() {
  const [status, setStatus] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const autoBackup = useAutoBackupOutcome();

  const runExport = async () => {
    setBusy(true);
    setStatus(null);
    try {
      const result = await exportQuarnBackup();
      setStatus(exportedText(result.bytes));
    } catch (failure) {
      if (!isAbort(failure)) setStatus(failureText(failure, EXPORT_FALLBACK));
    } finally {
      setBusy(false);
    }
  };

  const runImport = async (file: File) => {
    setBusy(true);
    setStatus(null);
    try {
      await importQuarnBackupBytes(await readFileBytes(file));
      setStatus(IMPORT_STAGED_TEXT);
    } catch (failure) {
      setStatus(failureText(failure, IMPORT_FALLBACK));
    } finally {
      setBusy(false);
    }
  };

  return (
    <SettingsPanel title="Backup" description={BACKUP_DESCRIPTION}>
      <AutoBackupStatus outcome={autoBackup} />
      {status !== null && (
        <p role="status" className="text-sm">
          {status}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <Button variant="outline" pending={busy} onClick={() => void runExport()}>
          Export backup
        </Button>
        <Button variant="outline" disabled={busy} onClick={() => fileInput.current?.click()}>
          Import backup
        </Button>
        <FilePicker
          ref={fileInput}
          accept=".zip,.quarn.zip,application/zip"
          data-testid="backup-file-input"
          onFile={(file) => void runImport(file)}
        />
      </div>
    </SettingsPanel>
  );
}
