// The update notice: the maker's manifest, the version check and the signed
// in-place install through the host's updater.
export { compareVersions, getAppVersion, FALLBACK_APP_VERSION } from './versions';
export {
  fetchUpdateManifest,
  readUpdateManifest,
  MANIFEST_TIMEOUT_MS,
  type UpdateManifest,
} from './update-manifest';
export {
  useUpdateManifest,
  DISMISSED_UPDATE_KEY,
  type UpdateManifestState,
} from './use-update-manifest';
export {
  installAppUpdate,
  openDownloadPage,
  NO_SIGNED_UPDATE,
  type UpdateProgress,
} from './install-app-update';
export { UpdateBanner, UpdateNotice, INSTALL_FALLBACK_MESSAGE } from './update-banner';
