import { QUARN_PLATFORM_SLUG, QUARN_PUBLIC_SITE_URL } from '../../core/build-settings';

export const UPDATE_MANIFEST_PATH = `/desktop/${QUARN_PLATFORM_SLUG}/latest.json`;
export const PLATFORM_DOWNLOAD_PATH = `/download/${QUARN_PLATFORM_SLUG}`;
export const DOWNLOAD_PATH = '/download';
export const MANIFEST_TIMEOUT_MS = 8000;

export interface UpdateManifest {
  version: string;
  downloadUrl?: string;
}

function siteUrl(path: string, site: string = QUARN_PUBLIC_SITE_URL): string {
  return site.replace(/\/+$/, '') + path;
}

const SEMVER = /^\d+\.\d+\.\d+$/;
const INSTALLER_NAME = /^Quarn_\d+\.\d+\.\d+_x64-setup\.exe$/;
const SHA256 = /^[0-9a-f]{64}$/;
// A date, a time and an offset (Z or ±hh:mm).
const DATE_TIME_WITH_OFFSET = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$/;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isFullForm(body: Record<string, unknown>): boolean {
  const { version, filename, size, sha256, published_at: publishedAt } = body;
  return (
    typeof version === 'string' &&
    SEMVER.test(version) &&
    typeof filename === 'string' &&
    filename.length >= 1 &&
    filename.length <= 120 &&
    INSTALLER_NAME.test(filename) &&
    typeof size === 'number' &&
    Number.isInteger(size) &&
    size >= 0 &&
    typeof sha256 === 'string' &&
    SHA256.test(sha256) &&
    typeof publishedAt === 'string' &&
    DATE_TIME_WITH_OFFSET.test(publishedAt) &&
    !Number.isNaN(Date.parse(publishedAt))
  );
}

function isUrl(value: string): boolean {
  try {
    new URL(value);
    return true;
  } catch {
    return false;
  }
}

/** The notice's reading of a manifest body; null when neither form fits. */
export function readUpdateManifest(body: unknown, site?: string): UpdateManifest | null {
  if (!isRecord(body)) return null;
  if (isFullForm(body)) {
    return { version: body.version as string, downloadUrl: siteUrl(PLATFORM_DOWNLOAD_PATH, site) };
  }
  const { version, downloadUrl } = body;
  if (typeof version !== 'string' || version.length < 1 || version.length > 32) return null;
  if (downloadUrl === undefined) return { version };
  if (typeof downloadUrl !== 'string' || !isUrl(downloadUrl)) return null;
  return { version, downloadUrl };
}

/** The manifest from the maker's web site, or null for any problem at all. */
export async function fetchUpdateManifest(site?: string): Promise<UpdateManifest | null> {
  if (typeof navigator !== 'undefined' && navigator.onLine === false) return null;
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), MANIFEST_TIMEOUT_MS);
  try {
    const response = await fetch(siteUrl(UPDATE_MANIFEST_PATH, site), {
      headers: { Accept: 'application/json' },
      cache: 'no-store',
      signal: controller.signal,
    });
    if (!response.ok) return null;
    return readUpdateManifest(await response.json(), site);
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

export function defaultDownloadPage(site?: string): string {
  return siteUrl(DOWNLOAD_PATH, site);
}
