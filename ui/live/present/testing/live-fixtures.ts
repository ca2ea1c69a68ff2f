// Small values the live-state tests store and read back.
import type { BibleLive } from '../../../library/bible/bible-live';
import { parseOverlayItem, type OverlayItem } from '../../../present/overlays/overlay-model';

/** A two-slide passage of a shipped translation, as Bible mode would send it. */
export function bibleLiveFixture(overrides: Partial<BibleLive> = {}): BibleLive {
  return {
    translation: 'bsb',
    bookSlug: 'jhn',
    chapter: 3,
    verse: 16,
    verseEnd: 17,
    reference: 'John 3:16-17',
    title: 'John 3:16-17 (BSB)',
    lyrics:
      'John 3:16 · BSB\n16 For God so loved the world\nthat He gave His one and only Son,\n\n' +
      'John 3:17 · BSB\n17 For God did not send His Son into the world\nto condemn the world,',
    slideCount: 2,
    slideIndex: 0,
    referenceOnly: false,
    refPosition: 'top',
    ...overrides,
  };
}

/** One valid text overlay in its read-back form. */
export function textOverlay(
  id = '5d1c1e4a-2b3c-4d5e-8f60-718293a4b5c6',
  text = 'Welcome',
): OverlayItem {
  const item = parseOverlayItem({
    id,
    type: 'text',
    text,
    font: 'outfit',
    weight: 'bold',
    align: 'center',
    valign: 'bottom',
    plate: 'none',
    color: 'theme',
    x: 10,
    y: 70,
    w: 80,
    h: 20,
  });
  if (item === null) throw new Error('the text overlay fixture no longer passes the overlay check');
  return item;
}
