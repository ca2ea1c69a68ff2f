import { describe, expect, it } from 'vitest';
import { cueFromMedia, cueFromSong, cueSlides, type Cue } from './cue';
import { DEFAULT_THEME_LOOK } from '../themes/theme-look';
import { normalizeThemeLook } from '../themes/look-reader';
import type { SlideScene } from '../slides/scene-types';

const SONG_ID = '0b5f7a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b';

const textScene = (id: string, ...texts: string[]): SlideScene => ({
  id,
  background: { type: 'color', color: '#000000' },
  elements: texts.map((text, i) => ({
    id: `t${i}`,
    type: 'text',
    x: 0,
    y: 0,
    w: 50,
    h: 50,
    text,
    font: 'alice',
    weight: 'medium',
    italic: false,
    size: 64,
    color: '#ffffff',
    align: 'center',
    valign: 'middle',
    shadow: false,
    background: null,
  })),
});

const cue = (fields: Partial<Cue>): Cue => ({
  id: SONG_ID,
  kind: 'song',
  title: 'Morning',
  lyrics: '',
  slideCount: 0,
  themeId: null,
  theme: DEFAULT_THEME_LOOK,
  bpm: null,
  tempo: null,
  mediaSlides: [],
  scenes: [],
  ...fields,
});

describe('cueFromSong', () => {
  it('copies the song fields and leaves media and scenes empty', () => {
    const theme = normalizeThemeLook({ background: 'navy', effect: 'karaoke' });
    const song = {
      id: SONG_ID,
      title: 'Morning',
      artist: 'ignored',
      lyrics: 'A\nB',
      slideCount: 1,
      themeId: 'theme-navy',
      theme,
      bpm: 120,
      tempo: 96,
      audio: null,
    };
    expect(cueFromSong(song)).toEqual({
      id: SONG_ID,
      kind: 'song',
      title: 'Morning',
      lyrics: 'A\nB',
      slideCount: 1,
      themeId: 'theme-navy',
      theme,
      bpm: 120,
      tempo: 96,
      mediaSlides: [],
      scenes: [],
    });
  });
});

describe('cueFromMedia', () => {
  const base = { id: SONG_ID, title: 'Media', createdAt: '', updatedAt: '', slideCount: 9 };

  it('presents a slide deck with its scenes in display form', () => {
    const stored: SlideScene = {
      id: 's',
      background: {
        type: 'image',
        image: { path: 'p/q/s-r.png', src: 'http://asset.localhost/r.png' },
        fit: 'cover',
        dim: 0,
      },
      elements: [],
    };
    const result = cueFromMedia({
      ...base,
      kind: 'slides',
      slides: [],
      scenes: [stored, textScene('t')],
    });
    expect(result).toMatchObject({
      kind: 'slides',
      lyrics: '',
      slideCount: 2,
      themeId: null,
      bpm: null,
      tempo: null,
    });
    expect(result.theme).toEqual(DEFAULT_THEME_LOOK);
    expect(result.scenes[0]?.background).toMatchObject({
      image: { path: '', src: 'http://asset.localhost/r.png' },
    });
  });

  it('counts the media slides of other kinds and keeps no scenes', () => {
    const slides = [
      { position: 0, path: 'a.mp4', mime: 'video/mp4', src: 'http://asset.localhost/a.mp4' },
    ];
    const result = cueFromMedia({ ...base, kind: 'video', slides, scenes: [textScene('ignored')] });
    expect(result).toMatchObject({ kind: 'video', slideCount: 1, scenes: [] });
    expect(result.mediaSlides).toEqual([
      { src: 'http://asset.localhost/a.mp4', mime: 'video/mp4' },
    ]);
  });
});

describe('cueSlides', () => {
  const picture = (src: string) => ({ src, mime: 'image/png' });

  it.each([
    [
      'a song',
      cue({ lyrics: 'Verse 1:\nA\nB' }),
      [{ id: '0', label: 'Verse 1', lines: ['A', 'B'] }],
    ],
    ['a song without lyrics', cue({ lyrics: '' }), [{ id: '0', label: null, lines: [' '] }]],
    [
      'a scripture passage',
      cue({ kind: 'scripture', lyrics: 'John 3:16\n\nFor God so loved' }),
      [
        { id: '0', label: null, lines: ['John 3:16'] },
        { id: '1', label: null, lines: ['For God so loved'] },
      ],
    ],
    [
      'a cue without kind',
      cue({ kind: '', lyrics: 'A' }),
      [{ id: '0', label: null, lines: ['A'] }],
    ],
    [
      'a deck without scenes',
      cue({ kind: 'slides' }),
      [{ id: '0', label: 'Morning', lines: ['Slides unavailable'] }],
    ],
    [
      'a video with a source',
      cue({ kind: 'video', mediaSlides: [{ src: 'v.mp4', mime: 'video/mp4' }] }),
      [{ id: '0', label: 'Morning', lines: [], media: { kind: 'video', src: 'v.mp4' } }],
    ],
    [
      'a video without a source',
      cue({ kind: 'video', mediaSlides: [{ src: '', mime: null }] }),
      [{ id: '0', label: 'Morning', lines: ['Video unavailable'] }],
    ],
    [
      'a video without media',
      cue({ kind: 'video' }),
      [{ id: '0', label: 'Morning', lines: ['Video unavailable'] }],
    ],
    [
      'an image',
      cue({ kind: 'image', mediaSlides: [picture('a.png')] }),
      [{ id: '0', label: 'Morning', lines: [], media: { kind: 'image', src: 'a.png' } }],
    ],
    [
      'an image without media',
      cue({ kind: 'image' }),
      [{ id: '0', label: 'Morning', lines: ['Media unavailable'] }],
    ],
    [
      'a picture deck',
      cue({ kind: 'deck', mediaSlides: [picture('1.png'), picture(''), picture('3.png')] }),
      [
        { id: '0', label: 'Slide 1', lines: [], media: { kind: 'image', src: '1.png' } },
        { id: '1', label: 'Slide 2', lines: ['Media unavailable'] },
        { id: '2', label: 'Slide 3', lines: [], media: { kind: 'image', src: '3.png' } },
      ],
    ],
    [
      'another media kind',
      cue({ kind: 'audio', mediaSlides: [picture('')] }),
      [{ id: '0', label: 'Morning', lines: ['Media unavailable'] }],
    ],
  ])('%s', (_, value, expected) => {
    expect(cueSlides(value)).toEqual(expected);
  });

  it('gives one slide per scene of a custom deck with its summary lines', () => {
    const scenes = [textScene('a', 'Hello', 'A\n\nB', 'C'), textScene('b')];
    expect(cueSlides(cue({ kind: 'slides', scenes }))).toEqual([
      { id: '0', label: 'Slide 1', lines: ['Hello', 'A', 'B'], scene: scenes[0] },
      { id: '1', label: 'Slide 2', lines: [], scene: scenes[1] },
    ]);
  });
});
