// The read-only live page's address for phones and other computers, made
// from the LAN clicker server's status.
import { isPlainObject } from '../../library/themes/look-reader';

export function desktopPublicPresentUrlFromStatus(status: unknown): string | null {
  if (!isPlainObject(status) || status.running !== true) return null;
  const token = typeof status.present_token === 'string' ? status.present_token.trim() : '';
  if (token === '') return null;
  const base = typeof status.lan_base_url === 'string' ? status.lan_base_url.trim() : '';
  if (base === '') return null;
  return `${base.endsWith('/') ? base.slice(0, -1) : base}/p/${token}`;
}
