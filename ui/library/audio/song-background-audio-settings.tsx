// The background-audio panel of a song, or of one setlist entry (which may
// keep using the song's own settings). It edits freely; the owner checks the
// values with the strict reader when it saves.
import { MusicIcon, UploadIcon } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState, type ReactNode } from 'react';
import { useRepositories } from '../repositories';
import { Button, FilePicker, Input, Label, Switch } from '../../core/kit';
import {
  localAudioSources,
  uploadFailureMessage,
  type AudioChoice,
  type BackgroundAudioSources,
} from './audio-sources';
import {
  DEFAULT_BACKGROUND_AUDIO,
  enableBackgroundAudio,
  type BackgroundAudioSettings,
} from './background-audio';

export interface SongBackgroundAudioSettingsProps {
  /** Names the workspace in the hosted edition; this computer has one library. */
  workspaceId?: string;
  value: BackgroundAudioSettings | null;
  onChange: (settings: BackgroundAudioSettings | null) => void;
  disabled?: boolean;
  showUseSongDefault?: boolean;
  useSongDefault?: boolean;
  onUseSongDefaultChange?: (useSongDefault: boolean) => void;
  /** Where tracks come from; the local media library unless given. */
  sources?: BackgroundAudioSources;
}

const AUDIO_ACCEPT = 'audio/mpeg,audio/mp4,audio/x-m4a,.mp3,.m4a';
const OFF: BackgroundAudioSettings = { ...DEFAULT_BACKGROUND_AUDIO, enabled: false, mediaId: null };

function SwitchRow({
  label,
  checked,
  disabled,
  onCheckedChange,
}: {
  label: string;
  checked: boolean;
  disabled?: boolean;
  onCheckedChange: (checked: boolean) => void;
}) {
  const id = useId();
  return (
    <div className="flex items-center justify-between gap-3">
      <Label htmlFor={id}>{label}</Label>
      <Switch id={id} checked={checked} disabled={disabled} onCheckedChange={onCheckedChange} />
    </div>
  );
}

function Field({ label, children }: { label: string; children: (id: string) => ReactNode }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children(id)}
    </div>
  );
}

/** A typed number, or 0 for a cleared field. */
function typedNumber(text: string): number {
  const number = Number(text);
  return text.trim() === '' || !Number.isFinite(number) ? 0 : number;
}

function useAudioChoices(sources: BackgroundAudioSources) {
  const [choices, setChoices] = useState<AudioChoice[]>([]);
  useEffect(() => {
    let shown = true;
    sources.listAudio().then(
      (list) => {
        if (shown) setChoices(list);
      },
      () => {
        // Without the list the operator can still upload a track.
      },
    );
    return () => {
      shown = false;
    };
    // One load when the form is first shown.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return [choices, setChoices] as const;
}

export function SongBackgroundAudioSettings(props: SongBackgroundAudioSettingsProps) {
  const { media } = useRepositories();
  const sources = useMemo(() => props.sources ?? localAudioSources(media), [props.sources, media]);
  const onSongDefault = props.showUseSongDefault === true && props.useSongDefault === true;

  return (
    <section id="song-background-audio" className="flex flex-col gap-4 rounded-lg border p-4">
      <div className="flex flex-col gap-1">
        <h3 className="flex items-center gap-2 font-medium">
          <MusicIcon aria-hidden className="size-4" />
          Background audio
        </h3>
        <p className="text-sm text-muted-foreground">
          Optional track under lyrics on the operator deck and projector. Not sent to public screens
          or clickers.
        </p>
      </div>
      {props.showUseSongDefault === true && (
        <SwitchRow
          label="Use song library default"
          checked={props.useSongDefault === true}
          disabled={props.disabled}
          onCheckedChange={(next) => props.onUseSongDefaultChange?.(next)}
        />
      )}
      {!onSongDefault && <AudioEditor {...props} sources={sources} />}
    </section>
  );
}

function AudioEditor({
  value,
  onChange,
  disabled,
  useSongDefault,
  onUseSongDefaultChange,
  sources,
}: SongBackgroundAudioSettingsProps & { sources: BackgroundAudioSources }) {
  const [choices, setChoices] = useAudioChoices(sources);
  const [uploading, setUploading] = useState(false);
  const [uploadError, setUploadError] = useState('');
  const fileInput = useRef<HTMLInputElement>(null);
  const settings = value ?? OFF;
  // The switch shows what is stored: settings that are on without a track
  // keep the details (and the way to turn them off) in view.
  const on = settings.enabled;

  const change = (patch: Partial<BackgroundAudioSettings>) =>
    onChange({ ...settings, ...patch, enabled: true });

  const upload = async (file: File) => {
    setUploading(true);
    setUploadError('');
    try {
      const item = await sources.uploadAudio(file);
      setChoices((current) => [item, ...current.filter((choice) => choice.id !== item.id)]);
      onChange(enableBackgroundAudio(settings, item.id));
      if (useSongDefault === true) onUseSongDefaultChange?.(false);
    } catch (thrown) {
      setUploadError(uploadFailureMessage(thrown));
    } finally {
      setUploading(false);
    }
  };

  const numberField = (label: string, shown: number, write: (typed: number) => void) => (
    <Field label={label}>
      {(id) => (
        <Input
          id={id}
          type="number"
          min={0}
          step={0.1}
          value={shown}
          disabled={disabled}
          onChange={(event) => write(typedNumber(event.target.value))}
        />
      )}
    </Field>
  );

  return (
    <>
      <SwitchRow
        label="Play background audio for this song"
        checked={on}
        disabled={disabled}
        onCheckedChange={(next) => {
          if (!next) {
            onChange(null);
            return;
          }
          const track = settings.mediaId ?? choices[0]?.id ?? null;
          onChange(enableBackgroundAudio(settings, track));
          // Nothing to play yet: the operator turned it on to add a track.
          if (track === null) fileInput.current?.click();
        }}
      />
      {/* Outside the details, so switching on can open the chooser at once. */}
      <FilePicker
        ref={fileInput}
        accept={AUDIO_ACCEPT}
        aria-label="Audio file"
        data-testid="background-audio-file"
        onFile={(file) => void upload(file)}
      />
      {on && (
        <div className="flex flex-col gap-4">
          <div className="flex flex-wrap items-end gap-3">
            <Button
              variant="outline"
              pending={uploading}
              disabled={disabled}
              onClick={() => fileInput.current?.click()}
            >
              <UploadIcon aria-hidden />
              Upload MP3 or M4A
            </Button>
            <Field label="From media library">
              {(id) => (
                <select
                  id={id}
                  className="h-8 rounded-md border border-input bg-input/30 px-2 text-sm"
                  value={settings.mediaId ?? ''}
                  disabled={disabled || choices.length === 0}
                  onChange={(event) =>
                    onChange(enableBackgroundAudio(settings, event.target.value || null))
                  }
                >
                  <option value="">Choose audio</option>
                  {choices.map((choice) => (
                    <option key={choice.id} value={choice.id}>
                      {choice.title}
                    </option>
                  ))}
                </select>
              )}
            </Field>
          </div>
          <div className="grid grid-cols-2 gap-3 sm:grid-cols-4">
            <Field label="Volume (%)">
              {(id) => (
                <Input
                  id={id}
                  type="number"
                  min={0}
                  max={100}
                  value={Math.round(settings.volume * 100)}
                  disabled={disabled}
                  onChange={(event) =>
                    change({
                      volume: Math.min(1, Math.max(0, typedNumber(event.target.value) / 100)),
                    })
                  }
                />
              )}
            </Field>
            {numberField('Start offset (sec)', settings.startOffsetSec, (startOffsetSec) =>
              change({ startOffsetSec }),
            )}
            {numberField('Fade in (sec)', settings.fadeInSec, (fadeInSec) => change({ fadeInSec }))}
            {/* A stored value without a fade-out shows the new-form default until it is edited. */}
            {numberField(
              'Fade out (sec)',
              (settings as Partial<BackgroundAudioSettings>).fadeOutSec ?? 2,
              (fadeOutSec) => change({ fadeOutSec }),
            )}
          </div>
          <SwitchRow
            label="Loop"
            checked={settings.loop}
            disabled={disabled}
            onCheckedChange={(loop) => change({ loop })}
          />
          <SwitchRow
            label="Continue across slides in this song"
            checked={settings.continueAcrossSlides}
            disabled={disabled}
            onCheckedChange={(continueAcrossSlides) => change({ continueAcrossSlides })}
          />
        </div>
      )}
      {uploadError !== '' && (
        <p role="alert" className="text-sm text-destructive">
          {uploadError}
        </p>
      )}
    </>
  );
}
