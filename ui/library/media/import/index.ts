export {
  importDroppedMediaFiles,
  MEDIA_FILE_DROP_EVENT,
  pickAndImportMediaFiles,
  resolveMediaUrl,
} from './import-commands';
export { MEDIA_EXTENSIONS, readImportedMediaList } from './imported-media';
