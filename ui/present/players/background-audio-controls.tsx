// The run deck's controls of the background track.

import { Pause, Play, RotateCcw, Square, Volume2, VolumeX } from 'lucide-react';
import { Button, ControlTooltip, Slider } from '../../core/kit';
import type { BackgroundAudioTransport } from './background-audio-types';
import { formatAudioTime } from './media-time';

export function BackgroundAudioControls({ transport }: { transport: BackgroundAudioTransport }) {
  if (transport.phase === 'blocked') {
    return (
      <div data-slot="background-audio-controls">
        <Button variant="outline" onClick={transport.unlock}>
          Enable background audio
        </Button>
      </div>
    );
  }
  const playLabel = transport.playing ? 'Pause audio' : 'Play audio';
  const muteLabel = transport.muted ? 'Unmute background audio' : 'Mute background audio';
  return (
    <div className="flex items-center gap-1" data-slot="background-audio-controls">
      <ControlTooltip label={playLabel}>
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label={playLabel}
          aria-pressed={transport.playing}
          onClick={transport.togglePlay}
        >
          {transport.playing ? <Pause /> : <Play />}
        </Button>
      </ControlTooltip>
      <ControlTooltip label="Restart audio">
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label="Restart audio"
          onClick={transport.restart}
        >
          <RotateCcw />
        </Button>
      </ControlTooltip>
      <ControlTooltip label="Stop background audio">
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label="Stop background audio"
          onClick={transport.stop}
        >
          <Square />
        </Button>
      </ControlTooltip>
      <ControlTooltip label={muteLabel}>
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label={muteLabel}
          aria-pressed={transport.muted}
          onClick={() => transport.setMuted(!transport.muted)}
        >
          {transport.muted ? <VolumeX /> : <Volume2 />}
        </Button>
      </ControlTooltip>
      <Slider
        aria-label="Background audio volume"
        min={0}
        max={100}
        step={1}
        value={[Math.round(transport.volume * 100)]}
        className="w-24"
        onValueChange={([volume]) => volume !== undefined && transport.setVolume(volume / 100)}
      />
      <span className="text-xs text-muted-foreground tabular-nums" data-slot="audio-time">
        {formatAudioTime(transport.currentTime)} / {formatAudioTime(transport.duration)}
      </span>
    </div>
  );
}
