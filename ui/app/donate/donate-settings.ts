/// <reference types="vite/client" />
// Where the donation dialog reaches outside the program. Both are settings of
// the build, so a test build can point them at a local stand-in.
import { QUARN_PUBLIC_SITE_URL } from '../../core/build-settings';

const env = import.meta.env as Record<string, string | undefined>;

/** The maker's page on the donation service; the shell lets `main` open exactly this. */
export const DONATION_PAGE_URL = env.VITE_QUARN_DONATION_PAGE_URL ?? 'https://quarn.app/donate';

/** The current QR picture, under the maker's web site. */
export const DONATION_QR_PATH = '/brand/donate-qr.jpg';

export const DONATION_SITE_URL = QUARN_PUBLIC_SITE_URL;

/** The last fetched picture, kept for offline use. */
export const DONATION_QR_STORAGE_KEY = 'quarn-donate-gcash-qr';
