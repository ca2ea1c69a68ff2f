// The desktop settings page: displays, audio output, shortcuts, the phone
// clicker and backups of this computer.
export { DesktopSettingsPage, aboutText } from './desktop-settings-page';
export { BackupSettingsSection, exportedText } from './backup-settings-section';
export {
  exportQuarnBackup,
  importQuarnBackupBytes,
  EXPORT_NEEDS_DESKTOP,
  IMPORT_NEEDS_DESKTOP,
  type BackupExportResult,
} from './backup-commands';
