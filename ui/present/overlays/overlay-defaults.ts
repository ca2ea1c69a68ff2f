// The items the overlay editor adds, and the names its layer list shows.
// Key order matches the parser's, so a new item and its stored copy compare
// equal as JSON text.
import type { ImageOverlay, OverlayItem, TextOverlay, YouTubeOverlay } from './overlay-model';

function freshId(): string {
  return crypto.randomUUID();
}

export function newTextOverlay(itemCount: number): TextOverlay {
  return {
    id: freshId(),
    type: 'text',
    x: 5,
    y: 78,
    w: 52,
    h: 12,
    opacity: 100,
    visible: true,
    locked: false,
    name: `Text ${itemCount + 1}`,
    text: 'New text',
    font: 'syne',
    weight: 'semibold',
    size: 56,
    color: '#ffffff',
    align: 'left',
    valign: 'bottom',
    plate: 'scrim',
    shadow: false,
  };
}

/** Waits for its link: the empty video id keeps it from being applied until then. */
export function newYouTubeOverlay(itemCount: number): YouTubeOverlay {
  return {
    id: freshId(),
    type: 'youtube',
    x: 10,
    y: 10,
    w: 80,
    h: 45,
    opacity: 100,
    visible: true,
    locked: false,
    name: `YouTube ${itemCount + 1}`,
    videoId: '',
    start: 0,
    muted: true,
    loop: false,
    autoplayOnApply: true,
    controlsHidden: true,
  };
}

/** The media image an image overlay is made from. */
export interface OverlayImageChoice {
  mediaId: string;
  title: string;
  /** The display address. */
  src: string;
  /** The stored path inside the media folder. */
  path: string;
}

export function newImageOverlay(choice: OverlayImageChoice, itemCount: number): ImageOverlay {
  const name = choice.title.slice(0, 80);
  return {
    id: freshId(),
    type: 'image',
    x: 72,
    y: 8,
    w: 18,
    h: 18,
    opacity: 100,
    visible: true,
    locked: false,
    name: name === '' ? `Image ${itemCount + 1}` : name,
    image: {
      src: choice.src,
      fit: 'contain',
      path: choice.path.slice(0, 512),
      mediaId: choice.mediaId,
      title: choice.title.slice(0, 200),
    },
  };
}

const NAME_PREVIEW = 28;

export function overlayDisplayName(item: OverlayItem): string {
  const name = item.name?.trim() ?? '';
  if (name !== '') return name;
  switch (item.type) {
    case 'text': {
      const line = item.text.trim().split('\n', 1)[0]?.trim() ?? '';
      if (line === '') return 'Text';
      return line.length > NAME_PREVIEW ? `${line.slice(0, NAME_PREVIEW)}…` : line;
    }
    case 'youtube':
      return `YouTube ${item.videoId}`;
    case 'image':
      return item.image.title?.trim() || 'Image';
  }
}

/** The session-storage key of a program's unapplied overlay draft. */
export function overlayDraftKey(programId: string): string {
  return `quarn-overlay-draft:${programId}`;
}
