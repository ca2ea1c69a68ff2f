// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cueFromMedia, cueFromSong, cueSlides } from '../../library/cues/cue';
import type { SlideScene } from '../../library/slides/scene-types';
import { normalizeThemeLook } from '../../library/themes/look-reader';
import { installFakeMedia } from '../players/testing/fake-media';
import { NextSlidePreview } from './next-slide-preview';
import { originWithoutTrailingSlashes, siteUrl } from './public-origin';

let uninstallMedia: () => void;
beforeEach(() => {
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  uninstallMedia = installFakeMedia();
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  uninstallMedia();
});

const LOOK = normalizeThemeLook({ effect: 'continuous_scroll', background: 'mist' });
const SCENE: SlideScene = {
  id: 'welcome',
  background: { type: 'color', color: '#000000' },
  elements: [],
};
const media = (kind: string, src: string) =>
  cueFromMedia({ id: 'm1', title: 'Clip', kind, slides: [{ src, mime: null }], scenes: [] });

describe('NextSlidePreview', () => {
  it('draws nothing without a slide or a cue', () => {
    const cue = media('image', 'https://example.org/a.png');
    const { container, rerender } = render(
      <NextSlidePreview slide={null} cue={cue} slideIndex={0} look={LOOK} />,
    );
    expect(container.innerHTML).toBe('');
    rerender(<NextSlidePreview slide={cueSlides(cue)[0]} cue={null} slideIndex={0} look={LOOK} />);
    expect(container.innerHTML).toBe('');
  });

  it('draws a scene fitted and fading in', () => {
    const cue = cueFromMedia({
      id: 'd',
      title: 'Deck',
      kind: 'slides',
      slides: [],
      scenes: [SCENE],
    });
    render(<NextSlidePreview slide={cueSlides(cue)[0]} cue={cue} slideIndex={0} look={LOOK} />);
    expect(document.querySelector('[data-slot="scene-fit"]')).not.toBeNull();
    expect(document.querySelector('.quarn-scene-animate')).not.toBeNull();
  });

  it('draws a picture covering the box, loaded lazily', () => {
    const cue = media('image', 'https://example.org/a.png');
    render(<NextSlidePreview slide={cueSlides(cue)[0]} cue={cue} slideIndex={0} look={LOOK} />);
    const image = document.querySelector('img')!;
    expect(image.getAttribute('src')).toBe('https://example.org/a.png');
    expect(image.getAttribute('loading')).toBe('lazy');
  });

  it('plays a video through the media player, muted, without controls or a clock', () => {
    const cue = media('video', 'http://localhost:17891/asset/%2Fm%2Fclip.mp4');
    render(<NextSlidePreview slide={cueSlides(cue)[0]} cue={cue} slideIndex={0} look={LOOK} />);
    const player = document.querySelector('[data-slot="media-player"]')!;
    const video = player.querySelector('video')!;
    expect(video.getAttribute('src')).toBe('http://localhost:17891/asset/%2Fm%2Fclip.mp4');
    expect(video.getAttribute('aria-label')).toBe('Clip');
    expect(video.muted).toBe(true);
    expect(video.controls).toBe(false);
    // Neither the player's own bar nor its time is drawn.
    expect(player.querySelectorAll('button, input')).toHaveLength(0);
    expect(player.textContent).toBe('');
  });

  it('draws media without a source as nothing', () => {
    const cue = media('image', '');
    const { container } = render(
      <NextSlidePreview
        slide={{ id: '0', label: null, lines: [], media: { kind: 'image', src: '' } }}
        cue={cue}
        slideIndex={0}
        look={LOOK}
      />,
    );
    expect(container.innerHTML).toBe('');
  });

  it('draws lyric lines on a fluid lyric stage, a scrolling look drawn still', () => {
    const cue = cueFromSong({
      id: 'song-1',
      title: 'Grace',
      lyrics: 'Amazing grace\nhow sweet\n\nI once was lost',
      slideCount: 2,
      themeId: null,
      theme: LOOK,
      bpm: null,
      tempo: null,
    });
    render(<NextSlidePreview slide={cueSlides(cue)[1]} cue={cue} slideIndex={1} look={LOOK} />);
    const stage = document.querySelector('[data-slot="lyric-stage"]')!;
    expect(stage.className).toContain('quarn-stage-fluid');
    expect(stage.className).toContain('quarn-bg-mist');
    expect(document.querySelector('.quarn-lyric-lines')!.textContent).toBe('I once was lost');
    expect(document.querySelector('.quarn-karaoke')).toBeNull();
  });
});

describe('public site addresses', () => {
  it.each([
    ['a path with a slash', '/download', 'https://quarn.app/download'],
    ['a path without one', 'donate', 'https://quarn.app/donate'],
  ])('joins %s to the site', (_case, path, address) => {
    expect(siteUrl(path, originWithoutTrailingSlashes('https://quarn.app//'))).toBe(address);
  });
});
