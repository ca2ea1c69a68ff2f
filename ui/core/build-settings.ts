/// <reference types="vite/client" />
// Fixed when the UI is built; every window sees the same values.
export const QUARN_APP_VERSION = '1.0.5';
export const QUARN_TARGET = 'desktop';
export const QUARN_DESKTOP_UPDATER_ENABLED = 'true';
export const isDesktopBuild = true;
// The platform this build runs on: named in texts the operator reads and in the
// addresses of the maker's update notice and download page.
export const QUARN_PLATFORM_NAME = 'Linux';
export const QUARN_PLATFORM_SLUG = 'linux';

// Addresses of outside services are settings of the build, so a test build can
// point them at a local stand-in.
const env = import.meta.env as Record<string, string | undefined>;
export const QUARN_PUBLIC_SITE_URL = env.VITE_QUARN_PUBLIC_SITE_URL ?? 'https://quarn.app';
export const QUARN_SUPABASE_URL = env.VITE_QUARN_SUPABASE_URL ?? '';
// A publishable client key, public by design: never treat it as a secret.
export const QUARN_SUPABASE_ANON_KEY = env.VITE_QUARN_SUPABASE_ANON_KEY ?? '';
