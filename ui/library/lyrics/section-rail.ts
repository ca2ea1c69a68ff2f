// The run deck's section jump list, one entry per section as it occurs in the slides.

import type { CueSlide } from '../cues/cue-slide';
import { normalizeSectionLabel, sectionKindOf, type SectionKind } from './section-kinds';

export interface SectionRailEntry {
  label: string;
  /** Index of the section's first slide. */
  start: number;
  type: SectionKind;
}

/**
 * Labels are compared, counted and classified in their normalised form, so "V2" and
 * "Verse 2" are one section kind and "Chorus (x2)" reads as "Chorus".
 */
export function buildSectionRail(slides: readonly Pick<CueSlide, 'label'>[]): SectionRailEntry[] {
  const entries: SectionRailEntry[] = [];
  const counts = new Map<string, number>();
  let previous = '';
  slides.forEach((slide, index) => {
    const label = normalizeSectionLabel(slide.label);
    if (label.length > 0 && label !== previous) {
      const count = (counts.get(label) ?? 0) + 1;
      counts.set(label, count);
      let shown = label;
      if (count > 1) shown = /\d/.test(label) ? `${label} (${count})` : `${label} ${count}`;
      entries.push({ label: shown, start: index, type: sectionKindOf(label) });
    }
    previous = label;
  });
  return entries;
}
