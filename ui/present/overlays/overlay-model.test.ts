// Every item kind and the list rules, with one base item per kind that each
// case bends in a single place.
import { describe, expect, it } from 'vitest';
import { newTextOverlay, newYouTubeOverlay } from './overlay-defaults';
import {
  countOverlayChanges,
  emptyOverlaySet,
  hasInvalidYouTubeOverlay,
  overlayPlateColor,
  parseOverlayItem,
  parseOverlayItems,
  parseOverlaySet,
  sameOverlaySet,
  sanitizeOverlayText,
  type OverlayItem,
  type OverlaySet,
} from './overlay-model';

const PROGRAM = '6f1c2d3e-4b5a-4697-8a7b-6c5d4e3f2a10';
const MEDIA = '7a1c2d3e-4b5a-4697-9a7b-6c5d4e3f2a11';
let serial = 0;
function uuid(): string {
  serial += 1;
  return `00000000-0000-4000-8000-${String(serial).padStart(12, '0')}`;
}

function text(fields: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id: uuid(),
    type: 'text',
    x: 5,
    y: 78,
    w: 52,
    h: 12,
    text: 'Welcome',
    font: 'syne',
    weight: 'bold',
    color: '#ffffff',
    align: 'left',
    valign: 'bottom',
    plate: 'scrim',
    ...fields,
  };
}

function image(fields: Record<string, unknown> = {}, imageFields: Record<string, unknown> = {}) {
  return {
    id: uuid(),
    type: 'image',
    x: 72,
    y: 8,
    w: 18,
    h: 18,
    image: { src: 'https://example.org/logo.png', mediaId: MEDIA, ...imageFields },
    ...fields,
  };
}

function youtube(fields: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id: uuid(),
    type: 'youtube',
    x: 10,
    y: 10,
    w: 80,
    h: 45,
    videoId: 'dQw4w9WgXcQ',
    ...fields,
  };
}

describe('common fields', () => {
  it.each([
    ['x 250 is clamped to 200', { x: 250 }, { x: 200 }],
    ['y -300 is clamped to -100', { y: -300 }, { y: -100 }],
    ['x rounds to 2 decimals', { x: 12.3456 }, { x: 12.35 }],
    ['a non-number x reads 0', { x: '40' }, { x: 0 }],
    ['w and h default to 20 and 10', { w: undefined, h: undefined }, { w: 20, h: 10 }],
    ['w 2 is the smallest box', { w: 2 }, { w: 2 }],
    ['opacity 5 becomes 10', { opacity: 5 }, { opacity: 10 }],
    ['opacity rounds', { opacity: 55.6 }, { opacity: 56 }],
    ['opacity defaults to 100', { opacity: null }, { opacity: 100 }],
    ['visible unless false', { visible: 0 }, { visible: true }],
    ['hidden when false', { visible: false }, { visible: false }],
    ['locked only when true', { locked: 'yes' }, { locked: false }],
    ['name cut to 80', { name: 'n'.repeat(90) }, { name: 'n'.repeat(80) }],
  ])('%s', (_label, fields, expected) => {
    expect(parseOverlayItem(text(fields))).toMatchObject(expected);
  });

  it('leaves the name out when it is not text', () => {
    expect(parseOverlayItem(text({ name: 5 }))).not.toHaveProperty('name');
  });

  it.each([
    ['an id that is no UUID', { id: 'logo' }],
    ['an unknown type', { type: 'video' }],
    ['w 1.999, even though it would round to 2', { w: 1.999 }],
    ['h below 2 after clamping', { h: -5 }],
  ])('refuses %s', (_label, fields) => {
    expect(parseOverlayItem(text(fields))).toBeNull();
  });

  it('refuses values that are not objects', () => {
    for (const value of [null, 'item', 3, [text()]]) expect(parseOverlayItem(value)).toBeNull();
  });
});

describe('text overlays', () => {
  it('keeps line feeds and tabs but drops other controls and direction marks', () => {
    expect(sanitizeOverlayText('a\u0007b\r\nc\td\u202ee\u202af')).toBe('ab\nc\tdef');
    expect(sanitizeOverlayText('x'.repeat(600))).toHaveLength(500);
  });

  it.each([
    ['size defaults to 48', {}, { size: 48 }],
    ['size 8 becomes 12', { size: 8 }, { size: 12 }],
    ['size 999 becomes 400', { size: 999 }, { size: 400 }],
    ['colour "theme" stays', { color: 'theme' }, { color: 'theme' }],
    ['a shadow plate turns the shadow on', { plate: 'shadow' }, { shadow: true }],
    ['shadow only when true', { shadow: 1 }, { shadow: false }],
    ['a U+202E mark is removed', { text: 'Hi\u202e there' }, { text: 'Hi there' }],
  ])('%s', (_label, fields, expected) => {
    expect(parseOverlayItem(text(fields))).toMatchObject(expected);
  });

  it.each([
    ['text of spaces and controls only', { text: '  \u0001\u0002 \n ' }],
    ['text that is not text', { text: 42 }],
    ['an unknown font', { font: 'arial' }],
    ['an unknown weight', { weight: 'black' }],
    ['a three-digit colour', { color: '#fff' }],
    ['an unknown alignment', { align: 'justify' }],
    ['an unknown vertical alignment', { valign: 'center' }],
    ['an unknown plate', { plate: 'glass' }],
  ])('refuses %s', (_label, fields) => {
    expect(parseOverlayItem(text(fields))).toBeNull();
  });

  it('gives the plate colours', () => {
    expect(['none', 'shadow', 'scrim', 'solid'].map((p) => overlayPlateColor(p as never))).toEqual([
      null,
      null,
      '#000000b8',
      '#141414ee',
    ]);
  });
});

describe('image overlays', () => {
  it.each([
    ['HTTPS on any host', 'https://cdn.example.org/a.png'],
    ['the bridge on localhost', 'http://localhost:17891/asset/%2Fdata%2Fa.png'],
    ['a desktop media address on asset.localhost', 'http://asset.localhost/%2Fdata%2Fa.png'],
    ['HTTPS on asset.localhost', 'https://asset.localhost/a.png'],
    ['the asset scheme', 'asset://localhost/%2Fdata%2Fa.png'],
  ])('accepts %s', (_label, src) => {
    expect(parseOverlayItem(image({}, { src }))).toMatchObject({ image: { src } });
  });

  it.each([
    ['HTTP on another host', 'http://example.org/a.png'],
    ['HTTP on 127.0.0.1', 'http://127.0.0.1:17891/a.png'],
    ['a relative address', '/asset/a.png'],
    ['a data address', 'data:image/png;base64,AAAA'],
    ['an address over 2048 characters', `https://example.org/${'a'.repeat(2040)}`],
    ['no address', undefined],
  ])('refuses %s', (_label, src) => {
    expect(parseOverlayItem(image({}, { src }))).toBeNull();
  });

  it('refuses an item without an image object', () => {
    expect(parseOverlayItem(image({ image: 'https://example.org/a.png' }))).toBeNull();
  });

  it('reads fit, path, media id and title', () => {
    const item = parseOverlayItem(
      image({}, { fit: 'fill', path: 'p'.repeat(600), mediaId: 'nope', title: 't'.repeat(250) }),
    );
    expect(item).toMatchObject({ image: { fit: 'contain' } });
    if (item?.type !== 'image') throw new Error('not an image');
    expect(item.image.path).toHaveLength(512);
    expect(item.image.title).toHaveLength(200);
    expect(item.image).not.toHaveProperty('mediaId');
    expect(parseOverlayItem(image({}, { fit: 'cover' }))).toMatchObject({
      image: { fit: 'cover' },
    });
  });
});

describe('YouTube overlays', () => {
  it.each([
    [
      'switch defaults',
      {},
      { muted: true, loop: false, autoplayOnApply: true, controlsHidden: true },
    ],
    [
      'switches given',
      { muted: false, loop: true, autoplayOnApply: false, controlsHidden: false },
      { muted: false, loop: true, autoplayOnApply: false, controlsHidden: false },
    ],
    ['start 50000 becomes 43200', { start: 50000 }, { start: 43200 }],
    ['start rounds down', { start: 12.9 }, { start: 12 }],
    ['negative start becomes 0', { start: -4 }, { start: 0 }],
    [
      'the id from youtubeUrl, with its start',
      { videoId: 'short', youtubeUrl: 'https://youtu.be/dQw4w9WgXcQ?t=1m30s' },
      { videoId: 'dQw4w9WgXcQ', start: 90 },
    ],
    [
      'the id from url when youtubeUrl fails',
      { videoId: undefined, youtubeUrl: 'nonsense', url: 'youtube.com/watch?v=abcdefghijk' },
      { videoId: 'abcdefghijk', start: 0 },
    ],
    [
      'a numeric start wins over the link',
      { videoId: undefined, url: 'https://youtu.be/dQw4w9WgXcQ?t=90', start: 5 },
      { start: 5 },
    ],
    ['a box of exactly 16 by 9', { w: 16, h: 9 }, { w: 16, h: 9 }],
  ])('%s', (_label, fields, expected) => {
    expect(parseOverlayItem(youtube(fields))).toMatchObject(expected);
  });

  it.each([
    ['15 wide', { w: 15 }],
    ['8.99 high', { h: 8.99 }],
    ['without any id', { videoId: '' }],
    ['with a link on another host', { videoId: undefined, url: 'https://vimeo.com/12345678901' }],
  ])('refuses a player %s', (_label, fields) => {
    expect(parseOverlayItem(youtube(fields))).toBeNull();
  });

  it('tells an item without a usable video id', () => {
    const waiting = newYouTubeOverlay(0);
    expect(hasInvalidYouTubeOverlay([waiting])).toBe(true);
    expect(hasInvalidYouTubeOverlay([{ ...waiting, videoId: 'dQw4w9WgXcQ' }])).toBe(false);
    expect(hasInvalidYouTubeOverlay([newTextOverlay(0)])).toBe(false);
  });
});

describe('item lists', () => {
  const texts = (n: number) => Array.from({ length: n }, () => text());

  it('accepts 12 items and refuses 13 whole', () => {
    expect(parseOverlayItems(texts(12))).toHaveLength(12);
    expect(parseOverlayItems(texts(13))).toBeNull();
  });

  it('refuses a second YouTube item', () => {
    expect(parseOverlayItems([youtube(), text()])).toHaveLength(2);
    expect(parseOverlayItems([youtube(), text(), youtube()])).toBeNull();
  });

  it('refuses the whole list for one bad item', () => {
    expect(parseOverlayItems([text(), text({ font: 'comic' }), text()])).toBeNull();
  });

  it('refuses what is not a list', () => {
    expect(parseOverlayItems({ 0: text() })).toBeNull();
    expect(parseOverlayItems('[]')).toBeNull();
    expect(parseOverlayItems([])).toEqual([]);
  });

  it('measures the stored JSON in UTF-8 bytes, not characters', () => {
    // Twelve images whose paths are 512 three-byte characters each, padded
    // through their addresses to an exact size; counted in characters the
    // list would be some 12000 short of the limit.
    const ids = Array.from({ length: 12 }, () => uuid());
    const list = (pads: number[]) =>
      ids.map((id, i) => ({
        id,
        type: 'image',
        w: 18,
        h: 18,
        image: { src: `https://example.org/${'a'.repeat(pads[i] ?? 0)}`, path: '€'.repeat(512) },
      }));
    const bytes = (value: unknown) => new TextEncoder().encode(JSON.stringify(value)).length;
    const ofSize = (target: number) => {
      const need = target - bytes(parseOverlayItems(list([])));
      const share = Math.floor(need / 12);
      return list(ids.map((_, i) => share + (i === 0 ? need - share * 12 : 0)));
    };
    const atLimit = parseOverlayItems(ofSize(32768));
    expect(bytes(atLimit)).toBe(32768);
    expect(atLimit).toHaveLength(12);
    expect(parseOverlayItems(ofSize(32769))).toBeNull();
  });
});

describe('sets', () => {
  it('reads revision, hidden flag, program and items', () => {
    const items = [text()];
    expect(parseOverlaySet({ rev: 7, hidden: true, programId: PROGRAM, items })).toMatchObject({
      rev: 7,
      hidden: true,
      programId: PROGRAM,
      items: [{ type: 'text' }],
    });
    for (const rev of [-1, 1.5, 1_000_000_001, '3', null]) {
      expect(parseOverlaySet({ rev, hidden: 1, programId: PROGRAM, items })).toMatchObject({
        rev: 0,
        hidden: false,
      });
    }
    expect(parseOverlaySet({ rev: 1_000_000_000, programId: PROGRAM, items })?.rev).toBe(1e9);
  });

  it('refuses a set without a program id or with a refused list', () => {
    expect(parseOverlaySet({ programId: 'p1', items: [] })).toBeNull();
    expect(parseOverlaySet({ programId: PROGRAM })).toBeNull();
    expect(parseOverlaySet({ programId: PROGRAM, items: [text({ w: 1 })] })).toBeNull();
    expect(parseOverlaySet([])).toBeNull();
  });

  it('starts a program with an empty shown set', () => {
    expect(emptyOverlaySet(PROGRAM)).toEqual({
      rev: 0,
      hidden: false,
      programId: PROGRAM,
      items: [],
    });
  });
});

describe('comparing a draft with the applied set', () => {
  function applied(): OverlaySet {
    const items = parseOverlayItems([
      text({ id: 'a0000000-0000-4000-8000-000000000001' }),
      image({ id: 'a0000000-0000-4000-8000-000000000002' }),
      youtube({ id: 'a0000000-0000-4000-8000-000000000003' }),
    ]);
    if (items === null) throw new Error('fixture refused');
    return { rev: 4, hidden: false, programId: PROGRAM, items };
  }
  const draftOf = (change: (set: OverlaySet) => void) => {
    const set = structuredClone(applied());
    change(set);
    return set;
  };
  const patch = (set: OverlaySet, index: number, fields: Record<string, unknown>) => {
    set.items[index] = { ...set.items[index], ...fields } as OverlayItem;
  };

  it.each<[string, (set: OverlaySet) => void, number]>([
    ['nothing changed', () => {}, 0],
    ['only the revision differs', (s) => (s.rev = 9), 0],
    [
      'only an image display address differs',
      (s) =>
        patch(s, 1, { image: { src: 'http://localhost:1/x.png', fit: 'contain', mediaId: MEDIA } }),
      0,
    ],
    ['one text edited', (s) => patch(s, 0, { text: 'Hello' }), 1],
    [
      'the image changed its fit',
      (s) => patch(s, 1, { image: { src: 'https://e.org/a.png', fit: 'cover', mediaId: MEDIA } }),
      1,
    ],
    ['one item added', (s) => s.items.push(newTextOverlay(3)), 1],
    ['one item removed', (s) => s.items.splice(2, 1), 1],
    ['hidden toggled', (s) => (s.hidden = true), 1],
    [
      'an item edited, one removed and hidden toggled',
      (s) => {
        patch(s, 0, { x: 1 });
        s.items.splice(1, 1);
        s.hidden = true;
      },
      3,
    ],
    ['an item replaced by a new one', (s) => (s.items[0] = newTextOverlay(0)), 2],
    ['only the order changed', (s) => s.items.reverse(), 1],
    ['everything removed', (s) => (s.items = []), 3],
  ])('%s: %i', (_label, change, count) => {
    const draft = draftOf(change);
    expect(sameOverlaySet(draft, applied())).toBe(count === 0);
    expect(countOverlayChanges(draft, applied())).toBe(count);
  });

  it('tells sets of two programs apart', () => {
    const other = { ...applied(), programId: '6f1c2d3e-4b5a-4697-8a7b-6c5d4e3f2a99' };
    expect(sameOverlaySet(other, applied())).toBe(false);
  });
});
