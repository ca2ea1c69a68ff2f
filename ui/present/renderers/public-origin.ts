// The maker's web site, for public links and as the origin the YouTube player is told
// it is embedded by, and whether this page runs inside the desktop shell.

import { QUARN_PUBLIC_SITE_URL } from '../../core/build-settings';
import { isDesktopShell } from '../../core/shell/globals';

export function originWithoutTrailingSlashes(address: string): string {
  return address.replace(/\/+$/, '');
}

export const publicOrigin = originWithoutTrailingSlashes(QUARN_PUBLIC_SITE_URL);

/** An address on the maker's web site; a path without a leading slash gets one. */
export function siteUrl(path: string, origin: string = publicOrigin): string {
  return `${origin}${path.startsWith('/') ? path : `/${path}`}`;
}

/** True when the desktop shell injected its globals into this page. */
export function isShellWindow(): boolean {
  return isDesktopShell();
}
