// The run deck's controls under its video preview. The mute here is the preview's own
// sound; the output's sound is the deck's output-mute setting.

import { Pause, Play, RotateCcw, Volume2, VolumeX } from 'lucide-react';
import { Button, ControlTooltip } from '../../core/kit';
import { formatMediaTime } from './media-time';

export interface MediaPlayerControlsProps {
  playing: boolean;
  position: number;
  duration: number;
  muted: boolean;
  volume: number;
  onSeekHold: (held: boolean) => void;
  onSeek: (seconds: number) => void;
  onToggle: () => void;
  onRestart: () => void;
  onMutedChange: (muted: boolean) => void;
  onVolume: (volume: number) => void;
}

export function MediaPlayerControls({
  playing,
  position,
  duration,
  muted,
  volume,
  onSeekHold,
  onSeek,
  onToggle,
  onRestart,
  onMutedChange,
  onVolume,
}: MediaPlayerControlsProps) {
  const knownDuration = Number.isFinite(duration) && duration > 0 ? duration : 0;
  return (
    <div className="flex flex-col gap-1 pt-2" data-slot="media-player-controls">
      <input
        type="range"
        aria-label="Seek"
        min={0}
        max={knownDuration}
        step={0.1}
        value={Math.min(position, knownDuration)}
        className="w-full accent-[#1ed760]"
        onPointerDown={() => onSeekHold(true)}
        onPointerUp={() => onSeekHold(false)}
        onPointerCancel={() => onSeekHold(false)}
        onChange={(event) => onSeek(Number(event.currentTarget.value))}
      />
      <div className="flex items-center gap-1">
        <ControlTooltip label={playing ? 'Pause (Space)' : 'Play (Space)'}>
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={playing ? 'Pause' : 'Play'}
            onClick={onToggle}
          >
            {playing ? <Pause /> : <Play />}
          </Button>
        </ControlTooltip>
        <ControlTooltip label="Restart from the beginning">
          <Button variant="ghost" size="icon-sm" aria-label="Restart" onClick={onRestart}>
            <RotateCcw />
          </Button>
        </ControlTooltip>
        <span className="text-xs text-muted-foreground tabular-nums" data-slot="media-time">
          {formatMediaTime(position)} / {formatMediaTime(duration)}
        </span>
        <span className="flex-1" />
        <ControlTooltip label={muted ? 'Unmute this preview' : 'Mute this preview'}>
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={muted ? 'Unmute deck' : 'Mute deck'}
            aria-pressed={muted}
            onClick={() => onMutedChange(!muted)}
          >
            {muted ? <VolumeX /> : <Volume2 />}
          </Button>
        </ControlTooltip>
        <input
          type="range"
          aria-label="Volume"
          min={0}
          max={1}
          step={0.05}
          value={muted ? 0 : volume}
          className="w-24 accent-[#1ed760]"
          onChange={(event) => onVolume(Number(event.currentTarget.value))}
        />
      </div>
    </div>
  );
}
