// Which addresses a receiving window may load for a media slide or a scene image. A
// message comes from another page, so an address it names must be one of ours (the
// bridge or the desktop shell's media forms) or a secure web address, never a plain-HTTP
// host on the network.

import { PRESENT_MAX_MEDIA_SOURCE } from './present-limits';

const LOOPBACK_HOSTS: ReadonlySet<string> = new Set(['127.0.0.1', 'localhost']);
const SHELL_MEDIA_HOST = 'asset.localhost';

function isAllowedAddress(url: URL): boolean {
  switch (url.protocol) {
    case 'https:':
      return true;
    case 'http:':
      return LOOPBACK_HOSTS.has(url.hostname) || url.hostname === SHELL_MEDIA_HOST;
    case 'asset:':
      return true;
    default:
      return false;
  }
}

/**
 * The source as sent when it may be loaded; the empty text for no source at all (drawn
 * as a placeholder); null when it must not be loaded.
 */
export function parseMediaSource(value: unknown): string | null {
  if (typeof value !== 'string' || value === '') return '';
  if (value.length > PRESENT_MAX_MEDIA_SOURCE) return null;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return null;
  }
  return isAllowedAddress(url) ? value : null;
}
