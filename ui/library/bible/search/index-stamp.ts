// The stamp of a complete index build, kept in the meta key bible_fts_bundle. It names the
// translations in build order, so shipping another translation (or dropping one) makes
// the stored stamp differ and the next search rebuilds.

import { OFFLINE_BIBLE_TRANSLATIONS } from '../translations';

/** Raised when the rows the index holds change shape, to force a rebuild everywhere. */
export const BIBLE_INDEX_VERSION = 'desktop-v1';

export function bibleIndexStamp(translations: readonly string[]): string {
  return `${BIBLE_INDEX_VERSION}:${translations.join(',')}`;
}

/** The stamp of this build: every translation whose text ships, in build order. */
export const BIBLE_INDEX_STAMP = bibleIndexStamp(OFFLINE_BIBLE_TRANSLATIONS);
