// The YouTube link forms an operator may paste, and the privacy-enhanced
// embed address the screens play a video from.

/** Longest start offset a YouTube overlay may ask for: twelve hours. */
export const YOUTUBE_START_LIMIT_SEC = 43200;

const VIDEO_ID = /^[A-Za-z0-9_-]{11}$/;

export function isYouTubeVideoId(value: unknown): value is string {
  return typeof value === 'string' && VIDEO_ID.test(value);
}

export interface YouTubeLink {
  videoId: string;
  start: number;
}

function clampStart(seconds: number): number {
  return Math.min(YOUTUBE_START_LIMIT_SEC, Math.max(0, seconds));
}

/** A start offset as YouTube links write it: "90", "1m30s", "1h2m3s". */
export function parseYouTubeStart(text: string | null | undefined): number {
  const value = (text ?? '').trim();
  if (value === '') return 0;
  if (/^\d+$/.test(value)) return clampStart(Number(value));
  let seconds = 0;
  for (const [unit, factor] of [
    ['h', 3600],
    ['m', 60],
    ['s', 1],
  ] as const) {
    const match = new RegExp(`(\\d+)${unit}`, 'i').exec(value);
    if (match?.[1] !== undefined) seconds += Number(match[1]) * factor;
  }
  return clampStart(seconds);
}

const SHORT_HOST = 'youtu.be';
const YOUTUBE_HOSTS: readonly string[] = [
  'youtube.com',
  'm.youtube.com',
  SHORT_HOST,
  'music.youtube.com',
];

/** An id written in a path runs up to the next query, fragment or segment mark. */
function idPart(text: string): string {
  return text.split(/[?&#/]/, 1)[0] ?? '';
}

function readAddress(text: string): URL | null {
  try {
    return new URL(text.includes('://') ? text : `https://${text}`);
  } catch {
    return null;
  }
}

function linkParts(address: URL): { id: string; start: number } | null {
  const query = address.searchParams;
  const host = address.hostname.toLowerCase().replace(/^www\./, '');
  if (!YOUTUBE_HOSTS.includes(host)) return null;
  const path = address.pathname;
  if (host === SHORT_HOST) {
    return {
      id: idPart(path.slice(1)),
      start: parseYouTubeStart(query.get('t') ?? query.get('start')),
    };
  }
  if (path.startsWith('/watch')) {
    return {
      id: query.get('v') ?? '',
      start: parseYouTubeStart(query.get('t') ?? query.get('start')),
    };
  }
  if (path.startsWith('/embed/')) {
    return {
      id: idPart(path.slice('/embed/'.length)),
      start: parseYouTubeStart(query.get('start')),
    };
  }
  for (const prefix of ['/shorts/', '/live/', '/v/']) {
    if (path.startsWith(prefix)) return { id: idPart(path.slice(prefix.length)), start: 0 };
  }
  return null;
}

/** A pasted link or bare id as the video it names, or null. */
export function parseYouTubeLink(text: string): YouTubeLink | null {
  const value = text.trim();
  if (value === '') return null;
  if (isYouTubeVideoId(value)) return { videoId: value, start: 0 };
  const address = readAddress(value);
  if (address === null) return null;
  const parts = linkParts(address);
  if (parts === null || !isYouTubeVideoId(parts.id)) return null;
  return { videoId: parts.id, start: parts.start };
}

// The link finder of the inspector's "Use" button: it looks anywhere in the
// pasted text, so a link copied together with surrounding words still works.
const LINK_ID_PATTERNS: readonly RegExp[] = [
  /youtube\.com\/watch\?(?:[^\s#]*?&)?v=([A-Za-z0-9_-]{11})/i,
  /youtu\.be\/([A-Za-z0-9_-]{11})/i,
  /youtube-nocookie\.com\/embed\/([A-Za-z0-9_-]{11})/i,
];

/** The video id of the first watch, short or privacy-enhanced embed link in the text. */
export function findYouTubeVideoId(text: string): string | null {
  let best: { at: number; id: string } | null = null;
  for (const pattern of LINK_ID_PATTERNS) {
    const match = pattern.exec(text);
    if (match?.[1] !== undefined && (best === null || match.index < best.at)) {
      best = { at: match.index, id: match[1] };
    }
  }
  return best?.id ?? null;
}

export const YOUTUBE_EMBED_ORIGIN = 'https://www.youtube-nocookie.com';

export interface YouTubeEmbedOptions {
  autoplay?: boolean;
  muted?: boolean;
  start?: number;
  loop?: boolean;
  controlsHidden?: boolean;
  origin?: string;
}

/** The privacy-enhanced embed address; the query keys keep the player's documented order. */
export function youTubeEmbedUrl(videoId: string, options: YouTubeEmbedOptions = {}): string {
  const query = new URLSearchParams();
  if (options.autoplay === true) query.set('autoplay', '1');
  query.set('mute', options.muted === true ? '1' : '0');
  const start = Math.floor(options.start ?? 0);
  if (start > 0) query.set('start', String(start));
  if (options.loop === true) {
    query.set('loop', '1');
    query.set('playlist', videoId);
  }
  query.set('controls', options.controlsHidden === true ? '0' : '1');
  query.set('rel', '0');
  query.set('playsinline', '1');
  query.set('modestbranding', '1');
  query.set('enablejsapi', '1');
  if (options.origin !== undefined && options.origin !== '') query.set('origin', options.origin);
  return `${YOUTUBE_EMBED_ORIGIN}/embed/${encodeURIComponent(videoId)}?${query.toString()}`;
}
