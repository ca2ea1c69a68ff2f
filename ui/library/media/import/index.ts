export {
  importDroppedMediaFiles,
  MEDIA_FILE_DROP_EVENT,
  pickAndImportMediaFiles,
  resolveMediaUrl,
} from './import-commands';
export { MEDIA_EXTENSIONS, readImportedMediaList } from './imported-media';
export {
  FILE_TOO_LARGE_MESSAGE,
  importFileBytes,
  importKindOf,
  MAX_IMPORT_BYTES,
  refuseFileImport,
  type FileImportCheck,
  type ImportBytesCall,
  type ImportKind,
} from './import-bytes';
