export { pullWebLibrary, SKIPPED_ENTRIES_LOG, type WebLibraryPullResult } from './web-library-pull';
export {
  mapWebProgramEntry,
  type EntryMapping,
  type EntryReferences,
  type EntrySkipReason,
} from './web-entry-mapping';
