import './renderers.css';
import { Play } from 'lucide-react';
import { useCallback, useEffect, useRef } from 'react';
import { BrandMark } from '../../core/kit/brand-mark';
import type { YouTubeOverlay } from '../overlays/overlay-model';
import { isYouTubeVideoId, YOUTUBE_EMBED_ORIGIN, youTubeEmbedUrl } from '../overlays/youtube-link';
import { publicOrigin } from './public-origin';

export type YouTubeRender = 'poster' | 'frame';

export interface YouTubeOverlayPlayerProps {
  item: YouTubeOverlay;
  render: YouTubeRender;
  /** The caller allows playback to start by itself (the item must ask for it too). */
  autoplay: boolean;
  /** Sound may play: only a frame that is not forced muted, for an item that is not muted. */
  soundOn: boolean;
}

export const YOUTUBE_FRAME_ALLOW =
  'accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture; web-share';

export interface YouTubeCommand {
  func: string;
  args: unknown[];
}

/** The player commands that turn sound on (unmute, full volume, play) or off. */
export function youTubeSoundCommands(soundOn: boolean): YouTubeCommand[] {
  return soundOn
    ? [
        { func: 'unMute', args: [] },
        { func: 'setVolume', args: [100] },
        { func: 'playVideo', args: [] },
      ]
    : [{ func: 'mute', args: [] }];
}

function YouTubePoster({ opacity }: { opacity: number }) {
  return (
    <div data-slot="youtube-poster" className="quarn-youtube-poster" style={{ opacity }}>
      <BrandMark className="quarn-youtube-mark" />
      <span className="quarn-youtube-word">YouTube</span>
      <span className="quarn-youtube-play" aria-hidden>
        <Play fill="currentColor" />
      </span>
    </div>
  );
}

/** A YouTube overlay: the embedded player, or a poster where no player may run. */
export function YouTubeOverlayPlayer({
  item,
  render,
  autoplay,
  soundOn,
}: YouTubeOverlayPlayerProps) {
  const frameRef = useRef<HTMLIFrameElement>(null);
  const valid = isYouTubeVideoId(item.videoId);
  const showFrame = render === 'frame' && valid;

  // The frame only hears commands addressed to the embed player's own origin; sending
  // again once it has loaded covers a player that was not listening yet.
  const sendSound = useCallback(() => {
    const target = frameRef.current?.contentWindow;
    if (!target) return;
    for (const command of youTubeSoundCommands(soundOn)) {
      try {
        target.postMessage(
          JSON.stringify({ event: 'command', func: command.func, args: command.args }),
          YOUTUBE_EMBED_ORIGIN,
        );
      } catch {
        // A frame that is going away cannot be told anything; the next one will be.
      }
    }
  }, [soundOn]);

  useEffect(() => {
    if (showFrame) sendSound();
  }, [showFrame, sendSound, item.videoId]);

  const opacity = item.opacity / 100;
  if (!showFrame) return <YouTubePoster opacity={opacity} />;

  const src = youTubeEmbedUrl(item.videoId, {
    autoplay: autoplay && item.autoplayOnApply,
    muted: true,
    start: item.start,
    loop: item.loop,
    controlsHidden: item.controlsHidden,
    origin: publicOrigin,
  });
  return (
    <iframe
      // A new video, start or loop setting is a new player, not a navigation of the old one.
      key={`${item.videoId}-${item.start}-${item.loop}`}
      ref={frameRef}
      data-slot="youtube-frame"
      className="quarn-youtube-frame"
      title="YouTube overlay"
      src={src}
      allow={YOUTUBE_FRAME_ALLOW}
      referrerPolicy="strict-origin-when-cross-origin"
      style={{ opacity }}
      onLoad={sendSound}
    />
  );
}
