/// <reference types="vite/client" />
// The catalogue of Bible translations and the subset whose text ships inside the program.
// The catalogue order is the order of every list of translations the UI shows.

export interface BibleTranslation {
  /** The id: lower case, at most 12 characters, also the folder of its book files. */
  readonly abbr: string;
  readonly label: string;
  readonly shortLabel: string;
  /** Attribution shown with the text, where the licence asks for one. */
  readonly credits?: string;
  readonly group: 'english' | 'filipino';
  /** Set for filipino translations only. */
  readonly languageLabel?: 'Tagalog' | 'Ilocano';
}

const NIV_CREDITS =
  'Scripture quotations taken from the Holy Bible, New International Version®, NIV®, ' +
  'Copyright © 1973, 1978, 1984, 2011 by Biblica, Inc.® ' +
  'Used by permission. All rights reserved worldwide.';
const PBS_CREDITS = '© Philippine Bible Society. Used by permission.';

function english(abbr: string, label: string, shortLabel: string): BibleTranslation {
  return { abbr, label, shortLabel, group: 'english' };
}

function filipino(
  abbr: string,
  label: string,
  shortLabel: string,
  languageLabel: 'Tagalog' | 'Ilocano',
  credits: string,
): BibleTranslation {
  return { abbr, label, shortLabel, credits, group: 'filipino', languageLabel };
}

export const BIBLE_TRANSLATIONS: readonly BibleTranslation[] = Object.freeze([
  { ...english('niv', 'New International Version (NIV)', 'NIV'), credits: NIV_CREDITS },
  english('bsb', 'Berean Standard Bible (BSB)', 'BSB'),
  english('web', 'World English Bible (WEB)', 'WEB'),
  english('kjv', 'King James Version (KJV)', 'KJV'),
  english('asv', 'American Standard Version (ASV)', 'ASV'),
  english('ylt', "Young's Literal Translation (YLT)", 'YLT'),
  english('dby', 'Darby Bible (Darby)', 'Darby'),
  english('wbt', "Webster's Bible (Webster)", 'Webster'),
  english('drc', 'Douay-Rheims (DRC)', 'DRC'),
  filipino(
    'asnd',
    'Ang Salita ng Diyos (ASND)',
    'ASND',
    'Tagalog',
    'Biblica® Open Ang Salita ng Diyos™ © 2025 Biblica, Inc. CC BY-SA 4.0',
  ),
  filipino('mbb', 'Magandang Balita Biblia (MBB)', 'MBB', 'Tagalog', PBS_CREDITS),
  filipino(
    'adb',
    'Ang Dating Biblia (ADB)',
    'ADB',
    'Tagalog',
    'Ang Dating Biblia (1905) – Public Domain',
  ),
  filipino('abab', 'Ang Bagong Ang Biblia (ABAB)', 'ABAB', 'Tagalog', PBS_CREDITS),
  filipino(
    'tglulb',
    'Tagalog Unlocked Literal Bible (TGLULB)',
    'TGLULB',
    'Tagalog',
    '© 2018 Door43 World Missions Community, CC BY-SA 4.0',
  ),
  filipino('ripv', 'Ti Baro a Naimbag a Damag Biblia (RIPV)', 'RIPV', 'Ilocano', PBS_CREDITS),
  filipino(
    'iloulb',
    'Ilocano Unlocked Literal Bible (ILOULB)',
    'ILOULB',
    'Ilocano',
    '© 2019 Door43 World Missions Community, CC BY-SA 4.0',
  ),
]);

/**
 * The translations whose book files are packed into the program, in build order. This
 * must list exactly the folders that ship: an id here without files would be offered to
 * the user and then fail to load. `asnd`, `tglulb` and `iloulb` belong here as soon as
 * their text is obtained; this build ships no text for them, so they are left out.
 */
export const OFFLINE_BIBLE_TRANSLATIONS: readonly string[] = Object.freeze([
  'bsb',
  'web',
  'kjv',
  'asv',
  'ylt',
  'dby',
  'wbt',
  'drc',
  'adb',
]);

/** A build switch is on unless the build sets it to "false" or "0". */
export function translationSwitchIsOn(value: string | undefined): boolean {
  return value !== 'false' && value !== '0';
}

// Translations under licence can be left out of a build; the rest are always on.
const env = import.meta.env as Record<string, string | undefined>;
const TRANSLATION_SWITCHES: Readonly<Record<string, boolean>> = {
  mbb: translationSwitchIsOn(env.VITE_QUARN_BIBLE_MBB),
  abab: translationSwitchIsOn(env.VITE_QUARN_BIBLE_ABAB),
  ripv: translationSwitchIsOn(env.VITE_QUARN_BIBLE_RIPV),
};

function switchedOn(abbr: string): boolean {
  return TRANSLATION_SWITCHES[abbr] ?? true;
}

/** The catalogue entry with this id, unless its build switch is off; else null. */
export function findBibleTranslation(abbr: string): BibleTranslation | null {
  return BIBLE_TRANSLATIONS.find((entry) => entry.abbr === abbr && switchedOn(abbr)) ?? null;
}

export function isOfflineTranslation(abbr: string): boolean {
  return OFFLINE_BIBLE_TRANSLATIONS.includes(abbr.toLowerCase());
}

/** The catalogue entries whose text ships, in catalogue order. */
export function availableBibleTranslations(): BibleTranslation[] {
  return BIBLE_TRANSLATIONS.filter((entry) => OFFLINE_BIBLE_TRANSLATIONS.includes(entry.abbr));
}

export function findOfflineTranslation(abbr: string): BibleTranslation | null {
  return availableBibleTranslations().find((entry) => entry.abbr === abbr) ?? null;
}

export function defaultBibleTranslation(): string {
  if (isOfflineTranslation('bsb')) return 'bsb';
  return availableBibleTranslations()[0]?.abbr ?? 'bsb';
}

export interface BibleTranslationGroups {
  readonly english: BibleTranslation[];
  readonly tagalog: BibleTranslation[];
  readonly ilocano: BibleTranslation[];
}

export function groupBibleTranslations(): BibleTranslationGroups {
  const available = availableBibleTranslations();
  return {
    english: available.filter((entry) => entry.group === 'english'),
    tagalog: available.filter((entry) => entry.languageLabel === 'Tagalog'),
    ilocano: available.filter((entry) => entry.languageLabel === 'Ilocano'),
  };
}
