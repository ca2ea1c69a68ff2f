// Shows an image slide or plays a video slide. In the run deck the video is the master:
// it plays by itself and reports its clock. In the audience output it follows the
// deck's clock, so both windows show the same moment.

import { useCallback, useEffect, useLayoutEffect, useEffectEvent, useRef, useState } from 'react';
import { cn } from '../../core/kit';
import type { VideoClock } from '../channel';
import { atLocalLoopPoint, createReportThrottle, followClock, sampleClock } from './clock-follow';
import { isLocalMediaSource } from './media-source-kind';
import { MediaPlayerControls } from './media-player-controls';
import { LOCAL_LOOP_RESTART_S } from './player-timing';
import { isPlayerSpace } from './space-key';
import { useAudioOutputRouting } from './use-audio-output-routing';

export interface MediaPlayerProps {
  kind: 'image' | 'video';
  src: string;
  title: string;
  /** The deck preview's own sound. */
  muted?: boolean;
  /** The run deck's setting that mutes the output; it rides in every clock. */
  outputMuted?: boolean;
  onMutedChange?: (muted: boolean) => void;
  onClock?: (clock: VideoClock) => void;
  /** Given at all (even null): the player follows this clock instead of leading. */
  sync?: VideoClock | null;
  controls?: boolean;
  /**
   * Master only: while set, the video stands at its start instead of starting by
   * itself (the show has not begun); cleared, it starts from its start.
   */
  held?: boolean;
  className?: string;
}

export function MediaPlayer(props: MediaPlayerProps) {
  if (props.kind === 'image') {
    return (
      <img
        src={props.src}
        alt={props.title}
        data-slot="media-player"
        className={cn('size-full object-contain', props.className)}
      />
    );
  }
  // A new source starts from a clean slate: not playing, at 0, no sound prompt.
  return <VideoPlayer key={props.src} {...props} />;
}

function VideoPlayer({
  src,
  title,
  muted = false,
  outputMuted = false,
  onMutedChange,
  onClock,
  sync,
  controls = false,
  held = false,
  className,
}: MediaPlayerProps) {
  const videoRef = useRef<HTMLVideoElement | null>(null);
  const follower = sync !== undefined;
  const local = isLocalMediaSource(src);
  const [playing, setPlaying] = useState(false);
  const [position, setPosition] = useState(0);
  const [duration, setDuration] = useState(0);
  const [volume, setVolume] = useState(1);
  const [needsSound, setNeedsSound] = useState(false);
  const seekHeld = useRef(false);
  const throttle = useRef(createReportThrottle());

  useAudioOutputRouting(videoRef, src);

  // The inputs of the latest render, for media events and operations built only once.
  const latest = useRef({ follower, onClock, outputMuted, sync });
  useLayoutEffect(() => {
    latest.current = { follower, onClock, outputMuted, sync };
  });

  const report = useCallback((forced: boolean) => {
    const video = videoRef.current;
    const { follower: following, onClock: reportTo, outputMuted: outputSilent } = latest.current;
    if (following || !reportTo || !video) return;
    const nowMs = Date.now();
    if (throttle.current(nowMs, forced)) reportTo(sampleClock(video, nowMs, outputSilent));
  }, []);

  // Before the first start, so the master starts with the preview's sound as asked.
  useEffect(() => {
    if (!follower && videoRef.current) videoRef.current.muted = muted;
  }, [follower, muted]);

  const startMaster = useEffectEvent((video: HTMLVideoElement, isCurrent: () => boolean) => {
    video.play().catch(() => {
      // Sound may not start without a gesture: a silent picture beats a still one.
      if (!isCurrent() || video.muted) return;
      video.muted = true;
      onMutedChange?.(true);
      video.play().catch(() => {});
    });
  });

  const wasHeld = useRef(false);
  useEffect(() => {
    const video = videoRef.current;
    if (follower || !video) return;
    if (held) {
      wasHeld.current = true;
      video.pause();
      return;
    }
    // Released: a video that waited starts from its first frame, whatever the
    // operator looked at meanwhile; one the operator already set playing plays on.
    if (wasHeld.current && video.paused) video.currentTime = 0;
    wasHeld.current = false;
    let current = true;
    startMaster(video, () => current);
    return () => {
      current = false;
    };
  }, [follower, held]);

  useEffect(() => {
    report(true);
  }, [outputMuted, report]);

  const follow = useCallback(() => {
    const video = videoRef.current;
    const clock = latest.current.sync;
    if (!clock || !video) return;
    const { started } = followClock(video, clock, Date.now());
    started?.catch(() => {
      if (!clock.muted) setNeedsSound(true);
    });
  }, []);

  useEffect(() => {
    follow();
  }, [sync, follow]);

  const toggle = useCallback(() => {
    const video = videoRef.current;
    if (!video) return;
    if (video.paused) video.play().catch(() => {});
    else video.pause();
  }, []);

  useEffect(() => {
    if (!controls) return;
    const onKey = (event: KeyboardEvent) => {
      if (!isPlayerSpace(event)) return;
      event.preventDefault();
      toggle();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [controls, toggle]);

  const onTimeUpdate = () => {
    const video = videoRef.current;
    if (!video) return;
    if (!follower && local && atLocalLoopPoint(video.currentTime, video.duration)) {
      video.currentTime = LOCAL_LOOP_RESTART_S;
    }
    if (!seekHeld.current) setPosition(video.currentTime);
    report(false);
  };

  // The time update may miss the last 80 ms of a short file; never let it stand still.
  const onEnded = () => {
    const video = videoRef.current;
    if (follower || !local || !video) return;
    video.currentTime = LOCAL_LOOP_RESTART_S;
    video.play().catch(() => {});
  };

  const seek = (seconds: number) => {
    const video = videoRef.current;
    if (!video) return;
    video.currentTime = seconds;
    setPosition(seconds);
    report(true);
  };

  const restart = () => {
    const video = videoRef.current;
    if (!video) return;
    video.currentTime = 0;
    setPosition(0);
    video.play().catch(() => {});
  };

  const changeVolume = (next: number) => {
    const video = videoRef.current;
    if (!video) return;
    video.volume = next;
    setVolume(next);
    report(true);
    if (next === 0) onMutedChange?.(true);
    else if (muted) onMutedChange?.(false);
  };

  const enableSound = () => {
    const video = videoRef.current;
    if (!video) return;
    video.muted = false;
    video.play().then(
      () => setNeedsSound(false),
      () => {},
    );
  };

  return (
    <div
      data-slot="media-player"
      data-playing={playing}
      className={cn('relative flex size-full flex-col', className)}
    >
      <div className="relative min-h-0 flex-1">
        <video
          ref={videoRef}
          src={src}
          aria-label={title}
          playsInline
          preload="auto"
          loop={!follower && !local}
          className="size-full object-contain"
          onClick={controls ? toggle : undefined}
          onPlay={() => {
            setPlaying(true);
            report(true);
          }}
          onPause={() => {
            setPlaying(false);
            report(true);
          }}
          onSeeked={() => report(true)}
          onVolumeChange={() => {
            const video = videoRef.current;
            if (video) setVolume(video.volume);
            report(true);
          }}
          onTimeUpdate={onTimeUpdate}
          onDurationChange={() => setDuration(videoRef.current?.duration ?? 0)}
          onLoadedMetadata={() => {
            setDuration(videoRef.current?.duration ?? 0);
            follow();
          }}
          onEnded={onEnded}
        />
        {needsSound && (
          <button
            type="button"
            className="absolute inset-0 flex items-center justify-center bg-black/60 text-lg font-semibold text-white"
            onClick={enableSound}
          >
            Enable sound
          </button>
        )}
      </div>
      {controls && (
        <MediaPlayerControls
          playing={playing}
          position={position}
          duration={duration}
          muted={muted}
          volume={volume}
          onSeekHold={(held) => (seekHeld.current = held)}
          onSeek={seek}
          onToggle={toggle}
          onRestart={restart}
          onMutedChange={(next) => onMutedChange?.(next)}
          onVolume={changeVolume}
        />
      )}
    </div>
  );
}
