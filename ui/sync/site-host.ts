// The maker's web site as the sync texts name it: its host name only.
import { QUARN_PUBLIC_SITE_URL } from '../core/build-settings';

export function siteHost(siteUrl: string = QUARN_PUBLIC_SITE_URL): string {
  try {
    return new URL(siteUrl).host;
  } catch {
    return siteUrl;
  }
}
