// Plays the current song's background track from the run deck's window: start offset,
// fades, looping, continuing across slides or restarting on each, a preload of the next
// song's track, and a clock for the other windows. A follower only takes the clock of
// its own song.

import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useEffectEvent,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import type { SongAudioClock } from '../channel';
import { routeToChosenDevice } from './audio-output-device';
import {
  backgroundAudioPhase,
  type BackgroundAudioInput,
  type BackgroundAudioTransport,
} from './background-audio-types';
import { createReportThrottle, followClock, sampleClock } from './clock-follow';
import { startFade } from './fade';
import { DEFAULT_STOP_FADE_S, INITIAL_AUDIO_VOLUME } from './player-timing';

export interface BackgroundAudioPlayer {
  /** Null while the current entry has no audio source. */
  transport: BackgroundAudioTransport | null;
  /** The current and the next track's hidden elements; place them anywhere in the page. */
  audioElements: ReactNode;
}

const clampVolume = (value: number) => Math.min(1, Math.max(0, value));

function sourceOf(audio: BackgroundAudioInput | null | undefined): string | null {
  return audio?.src ? audio.src : null;
}

export function useBackgroundAudio(
  songIndex: number,
  slideIndex: number,
  blackout: boolean,
  audio: BackgroundAudioInput | null | undefined,
  nextAudio: BackgroundAudioInput | null | undefined,
  master: boolean,
  sync: SongAudioClock | null | undefined,
  onClock?: (clock: SongAudioClock) => void,
  enabled: boolean = true,
  playIntent: number = 0,
): BackgroundAudioPlayer {
  const currentRef = useRef<HTMLAudioElement | null>(null);
  const nextRef = useRef<HTMLAudioElement | null>(null);
  const [playing, setPlaying] = useState(false);
  const [muted, setMutedState] = useState(false);
  const [volume, setVolumeState] = useState(INITIAL_AUDIO_VOLUME);
  const [needsUnlock, setNeedsUnlock] = useState(false);
  const [fading, setFading] = useState(false);
  const [, setTimes] = useState({ currentTime: 0, duration: 0 });

  // Read synchronously by operations that run before the next render.
  const mutedRef = useRef(false);
  const volumeRef = useRef(INITIAL_AUDIO_VOLUME);
  const takenSrcRef = useRef<string | null>(null);
  const previousSongRef = useRef<number | null>(null);
  const previousSlideRef = useRef<number | null>(null);
  const cancelFadeRef = useRef<(() => void) | null>(null);
  const stoppingRef = useRef(false);
  // Raised by every start and stop, so a start that resolves after a newer one is void.
  const startRef = useRef(0);
  const throttle = useRef(createReportThrottle());
  const src = sourceOf(audio);

  // The inputs of the latest render, for media events and operations built only once.
  const latest = useRef({ master, onClock, songIndex });
  useLayoutEffect(() => {
    latest.current = { master, onClock, songIndex };
  });

  const report = useCallback((forced: boolean) => {
    const element = currentRef.current;
    const { master: leading, onClock: reportTo, songIndex: song } = latest.current;
    if (!leading || !reportTo || !element || takenSrcRef.current === null) return;
    const nowMs = Date.now();
    if (!throttle.current(nowMs, forced)) return;
    reportTo({ ...sampleClock(element, nowMs, element.muted), songIndex: song });
  }, []);

  const cancelFade = () => {
    cancelFadeRef.current?.();
    cancelFadeRef.current = null;
    stoppingRef.current = false;
    setFading(false);
  };

  const fadeTo = (element: HTMLAudioElement, to: number, seconds: number, done: () => void) => {
    cancelFade();
    setFading(true);
    let finished = false;
    const cancel = startFade(element, element.volume, to, seconds, () => {
      finished = true;
      cancelFadeRef.current = null;
      setFading(false);
      done();
    });
    if (!finished) cancelFadeRef.current = cancel;
  };

  const setVolumeBoth = (next: number) => {
    volumeRef.current = next;
    setVolumeState(next);
  };

  const play = (element: HTMLAudioElement, then: () => void = () => {}) => {
    const attempt = ++startRef.current;
    element.play().then(
      () => {
        if (attempt !== startRef.current) return;
        setNeedsUnlock(false);
        report(true);
        then();
      },
      () => {
        if (attempt !== startRef.current) return;
        setNeedsUnlock(true);
        report(true);
      },
    );
  };

  const startPlayback = useEffectEvent(() => {
    const element = currentRef.current;
    if (!element || !audio || !src) return;
    cancelFade();
    const target = clampVolume(audio.volume);
    setVolumeBoth(target);
    element.muted = mutedRef.current;
    element.volume = audio.fadeInSec > 0 ? 0 : target;
    const fadeInSec = audio.fadeInSec;
    play(element, () => {
      if (fadeInSec > 0) fadeTo(element, target, fadeInSec, () => report(true));
    });
  });

  const stopPlayback = useEffectEvent(() => {
    const element = currentRef.current;
    if (!element) return;
    if (stoppingRef.current) return;
    startRef.current += 1;
    cancelFade();
    if (enabled && !element.paused && !element.ended) {
      const seconds = audio ? audio.fadeOutSec : DEFAULT_STOP_FADE_S;
      fadeTo(element, 0, seconds, () => {
        element.pause();
        report(true);
      });
      stoppingRef.current = cancelFadeRef.current !== null;
      report(true);
      return;
    }
    // An element that never had a source runs its whole source selection again on a
    // pause(), and every step onto a slide without a track comes here.
    if (!element.paused) element.pause();
    report(true);
  });

  const follow = useEffectEvent(() => {
    const element = currentRef.current;
    if (master || !sync || sync.songIndex !== songIndex || !element || !takenSrcRef.current) return;
    mutedRef.current = sync.muted;
    setMutedState(sync.muted);
    setVolumeBoth(sync.volume);
    followClock(element, sync, Date.now()).started?.then(
      () => setNeedsUnlock(false),
      () => setNeedsUnlock(true),
    );
  });

  const arrive = useEffectEvent(() => {
    const element = currentRef.current;
    if (!element) return;
    if (!enabled || blackout || !audio || !src) {
      // A song without a track is a place of its own: coming back to the song before it
      // counts as a change of song. Blackout and a disabled hook are not.
      if (enabled && !blackout) {
        previousSongRef.current = songIndex;
        previousSlideRef.current = slideIndex;
      }
      stopPlayback();
      return;
    }
    const songChanged = previousSongRef.current !== songIndex;
    const slideChanged = previousSlideRef.current !== slideIndex;
    previousSongRef.current = songIndex;
    previousSlideRef.current = slideIndex;
    element.loop = audio.loop;
    if (takenSrcRef.current !== src) {
      takenSrcRef.current = src;
      element.src = src;
      element.currentTime = audio.startOffsetSec;
      routeToChosenDevice(element);
    }
    const restart = songChanged || (slideChanged && !audio.continueAcrossSlides);
    if (!restart) return;
    element.currentTime = audio.startOffsetSec;
    if (master) startPlayback();
    else follow();
  });

  useEffect(() => {
    arrive();
  }, [enabled, blackout, src, songIndex, slideIndex]);

  useEffect(() => {
    if (playIntent === 0 || !master || !enabled || blackout || !src) return;
    startPlayback();
    // Only a new request starts playback; the other inputs are read as they stand.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [playIntent]);

  useEffect(() => {
    follow();
  }, [sync, songIndex]);

  const nextSrc = sourceOf(nextAudio);
  useEffect(() => {
    const element = nextRef.current;
    if (!element) return;
    if (nextSrc) {
      element.src = nextSrc;
      routeToChosenDevice(element);
    } else if (element.hasAttribute('src')) {
      element.removeAttribute('src');
      element.load();
    }
  }, [nextSrc]);

  useEffect(() => {
    const current = currentRef.current;
    const next = nextRef.current;
    return () => {
      cancelFadeRef.current?.();
      cancelFadeRef.current = null;
      current?.pause();
      next?.pause();
      // Mounted again (a development re-mount), the track starts as on a first arrival.
      previousSongRef.current = null;
      previousSlideRef.current = null;
    };
  }, []);

  const syncPlaying = () => {
    const element = currentRef.current;
    if (element) setPlaying(!element.paused && !element.ended);
  };
  const syncTimes = () => {
    const element = currentRef.current;
    if (element) setTimes({ currentTime: element.currentTime, duration: element.duration || 0 });
  };

  const audioElements = (
    <>
      <audio
        key="current"
        ref={currentRef}
        preload="auto"
        hidden
        data-slot="background-audio-current"
        onPlay={syncPlaying}
        onPause={syncPlaying}
        onEnded={() => {
          syncPlaying();
          report(true);
        }}
        onTimeUpdate={() => {
          syncTimes();
          report(false);
        }}
        onDurationChange={syncTimes}
      />
      <audio key="next" ref={nextRef} preload="auto" hidden data-slot="background-audio-next" />
    </>
  );

  if (!audio || !src) return { transport: null, audioElements };

  const element = () => currentRef.current;
  const resume = () => {
    const current = element();
    if (!current) return;
    if (stoppingRef.current || cancelFadeRef.current === null) {
      cancelFade();
      current.volume = volumeRef.current;
    }
    play(current);
  };

  const transport: BackgroundAudioTransport = {
    playing,
    muted,
    volume,
    get currentTime() {
      return element()?.currentTime ?? 0;
    },
    get duration() {
      const value = element()?.duration ?? 0;
      return Number.isFinite(value) ? value : 0;
    },
    needsUnlock,
    fading,
    phase: backgroundAudioPhase(needsUnlock, fading, playing),
    trackTitle: audio.title,
    togglePlay: () => {
      const current = element();
      if (!current) return;
      if (current.paused || current.ended) resume();
      else {
        startRef.current += 1;
        cancelFade();
        current.pause();
      }
      report(true);
    },
    restart: () => {
      const current = element();
      if (!current) return;
      current.currentTime = audio.startOffsetSec;
      resume();
      report(true);
    },
    stop: () => {
      const current = element();
      if (!current) return;
      startRef.current += 1;
      cancelFade();
      current.pause();
      current.currentTime = audio.startOffsetSec;
      report(true);
    },
    setMuted: (next) => {
      mutedRef.current = next;
      setMutedState(next);
      const current = element();
      if (current) current.muted = next;
      report(true);
    },
    setVolume: (next) => {
      const value = clampVolume(Number.isFinite(next) ? next : 0);
      setVolumeBoth(value);
      cancelFade();
      const current = element();
      if (current) current.volume = value;
      report(true);
    },
    unlock: () => {
      resume();
      report(true);
    },
  };
  return { transport, audioElements };
}
