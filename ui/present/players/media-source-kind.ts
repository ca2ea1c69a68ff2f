// Which sources count as local media: files of our own media folder (the bridge's /asset/
// route, or the shell's asset forms), in-memory blobs, and anything that is not a web
// address. Only remote web media may loop natively; local files loop by hand so that the
// jump back is seamless.

const SHELL_MEDIA_HOST = 'asset.localhost';
// The bridge answers on loopback under either name, whichever the page was opened with.
const LOOPBACK_HOSTS: ReadonlySet<string> = new Set(['localhost', '127.0.0.1', '[::1]']);
const MEDIA_ROUTE = '/asset/';

function pageOrigin(): string | null {
  return typeof window !== 'undefined' && window.location ? window.location.origin : null;
}

export function isLocalMediaSource(src: string, origin: string | null = pageOrigin()): boolean {
  let url: URL;
  try {
    url = new URL(src, origin ?? undefined);
  } catch {
    return true;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return true;
  if (url.hostname === SHELL_MEDIA_HOST) return true;
  const ours = url.origin === origin || LOOPBACK_HOSTS.has(url.hostname);
  return ours && url.pathname.startsWith(MEDIA_ROUTE);
}
