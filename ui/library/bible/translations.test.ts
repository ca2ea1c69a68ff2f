import { describe, expect, it } from 'vitest';
import {
  availableBibleTranslations,
  BIBLE_TRANSLATIONS,
  defaultBibleTranslation,
  findBibleTranslation,
  findOfflineTranslation,
  groupBibleTranslations,
  isOfflineTranslation,
  OFFLINE_BIBLE_TRANSLATIONS,
  translationSwitchIsOn,
} from './translations';

const SHIPPED = ['bsb', 'web', 'kjv', 'asv', 'ylt', 'dby', 'wbt', 'drc', 'adb'];

describe('the translation catalogue', () => {
  it('lists sixteen translations in the fixed order, with short lower-case ids', () => {
    const ids = BIBLE_TRANSLATIONS.map((entry) => entry.abbr);
    const english = 'niv bsb web kjv asv ylt dby wbt drc';
    const filipino = 'asnd mbb adb abab tglulb ripv iloulb';
    expect(ids).toEqual(`${english} ${filipino}`.split(' '));
    for (const id of ids) expect(id).toMatch(/^[a-z0-9]{1,12}$/);
  });

  it('gives filipino entries a language and credits, and English ones no language', () => {
    for (const entry of BIBLE_TRANSLATIONS) {
      if (entry.group === 'english') {
        expect(entry.languageLabel).toBeUndefined();
      } else {
        expect(['Tagalog', 'Ilocano']).toContain(entry.languageLabel);
        expect(entry.credits).toBeTruthy();
      }
    }
    expect(BIBLE_TRANSLATIONS.filter((entry) => entry.credits === undefined).length).toBe(8);
  });

  it.each([
    ['niv', 'New International Version (NIV)', 'NIV'],
    ['ylt', "Young's Literal Translation (YLT)", 'YLT'],
    ['dby', 'Darby Bible (Darby)', 'Darby'],
    ['wbt', "Webster's Bible (Webster)", 'Webster'],
    ['ripv', 'Ti Baro a Naimbag a Damag Biblia (RIPV)', 'RIPV'],
  ])('%s is labelled %j / %j', (abbr, label, shortLabel) => {
    expect(findBibleTranslation(abbr)).toMatchObject({ label, shortLabel });
  });

  it('carries the attribution lines the licences ask for', () => {
    const credits = (abbr: string) => findBibleTranslation(abbr)?.credits;
    expect(credits('niv')).toMatch(/^.*Holy Bible, New International Version®, NIV®/);
    expect(credits('niv')).toContain('Copyright © 1973, 1978, 1984, 2011 by Biblica, Inc.®');
    expect(credits('niv')).toMatch(/Used by permission\. All rights reserved worldwide\.$/);
    expect(credits('adb')).toBe('Ang Dating Biblia (1905) – Public Domain');
    expect(credits('asnd')).toBe(
      'Biblica® Open Ang Salita ng Diyos™ © 2025 Biblica, Inc. CC BY-SA 4.0',
    );
    expect(credits('tglulb')).toBe('© 2018 Door43 World Missions Community, CC BY-SA 4.0');
    expect(credits('iloulb')).toBe('© 2019 Door43 World Missions Community, CC BY-SA 4.0');
    for (const abbr of ['mbb', 'abab', 'ripv']) {
      expect(credits(abbr)).toBe('© Philippine Bible Society. Used by permission.');
    }
  });

  it('finds catalogue-only entries too, but nothing under another spelling', () => {
    expect(findBibleTranslation('mbb')?.group).toBe('filipino');
    expect(findBibleTranslation('KJV')).toBeNull();
    expect(findBibleTranslation('')).toBeNull();
    expect(findBibleTranslation('constructor')).toBeNull();
  });

  it.each([
    [undefined, true],
    ['', true],
    ['true', true],
    ['1', true],
    ['false', false],
    ['0', false],
  ])('a build switch set to %j is on: %j', (value, on) => {
    expect(translationSwitchIsOn(value)).toBe(on);
  });
});

describe('the offline translations', () => {
  it('are exactly the translations whose text ships, in build order', () => {
    expect([...OFFLINE_BIBLE_TRANSLATIONS]).toEqual(SHIPPED);
    expect(availableBibleTranslations().map((entry) => entry.abbr)).toEqual(SHIPPED);
  });

  it.each([
    ['kjv', true],
    ['KJV', true],
    ['Adb', true],
    ['niv', false],
    ['mbb', false],
    ['asnd', false],
    ['tglulb', false],
    ['', false],
  ])('isOfflineTranslation(%j) is %j', (abbr, offline) => {
    expect(isOfflineTranslation(abbr)).toBe(offline);
  });

  it('finds an offline entry by its exact id only', () => {
    expect(findOfflineTranslation('web')?.label).toBe('World English Bible (WEB)');
    expect(findOfflineTranslation('niv')).toBeNull();
    expect(findOfflineTranslation('WEB')).toBeNull();
  });

  it('defaults to BSB', () => {
    expect(defaultBibleTranslation()).toBe('bsb');
  });

  it('groups the offline entries by language', () => {
    const groups = groupBibleTranslations();
    expect(groups.english.map((entry) => entry.abbr)).toEqual(SHIPPED.slice(0, 8));
    expect(groups.tagalog.map((entry) => entry.abbr)).toEqual(['adb']);
    expect(groups.ilocano).toEqual([]);
  });
});
