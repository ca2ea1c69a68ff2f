// The GCash QR picture: fetched fresh from the maker's site whenever the
// dialog shows it, kept in local storage for the next offline evening, and the
// picture inside the program when neither is there.
import builtInQr from './donate-qr.jpg';
import { DONATION_QR_PATH, DONATION_QR_STORAGE_KEY, DONATION_SITE_URL } from './donate-settings';

export const BUILT_IN_DONATION_QR: string = builtInQr;

/** The stored picture, when it is a picture; anything else stored is ignored. */
export function cachedDonationQr(): string | null {
  try {
    const value = window.localStorage.getItem(DONATION_QR_STORAGE_KEY);
    return value !== null && value.startsWith('data:image/') ? value : null;
  } catch {
    return null;
  }
}

/** What the dialog shows before the fetch answers. */
export function initialDonationQr(): string {
  return cachedDonationQr() ?? BUILT_IN_DONATION_QR;
}

function toBase64(bytes: Uint8Array): string {
  // In slices: one call per byte would be slow, one call for all can
  // overflow the argument limit on a large picture.
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return btoa(binary);
}

async function fetchDonationQr(siteUrl: string): Promise<string> {
  const response = await fetch(new URL(DONATION_QR_PATH, siteUrl), {
    cache: 'no-store',
    mode: 'cors',
  });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  const type = (response.headers.get('content-type') ?? '').trim().toLowerCase();
  if (!type.startsWith('image/')) throw new Error('Unexpected content type');
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch {
    throw new Error('Could not read image.');
  }
  const essence = type.split(';')[0]!.trim();
  return `data:${essence};base64,${toBase64(bytes)}`;
}

/** The picture to show; never rejects, and says nothing about a failed fetch. */
export async function loadDonationQr(siteUrl: string = DONATION_SITE_URL): Promise<string> {
  try {
    const dataUrl = await fetchDonationQr(siteUrl);
    try {
      window.localStorage.setItem(DONATION_QR_STORAGE_KEY, dataUrl);
    } catch {
      // Storage full or disabled: the picture is still good for now.
    }
    return dataUrl;
  } catch {
    return initialDonationQr();
  }
}
