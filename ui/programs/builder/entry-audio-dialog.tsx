// The background audio of one song entry: the song's own settings, or an
// override for this setlist only.
import { useState } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../core/kit';
import type { BackgroundAudioSettings } from '../../library/audio/background-audio';
import { SongBackgroundAudioSettings } from '../../library/audio/song-background-audio-settings';
import type { ProgramItem } from '../repository/program-records';

export interface EntryAudioChoice {
  useSongDefault: boolean;
  audioOverride: BackgroundAudioSettings | null;
}

export function EntryAudioDialog({
  item,
  pending,
  error,
  onClose,
  onSave,
}: {
  /** The entry; null while closed. */
  item: ProgramItem | null;
  pending: boolean;
  error: string;
  onClose: () => void;
  onSave: (choice: EntryAudioChoice) => void;
}) {
  return (
    <Dialog open={item !== null} onOpenChange={(open) => !open && !pending && onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-xl">
        <DialogHeader>
          <DialogTitle>Background audio</DialogTitle>
          <DialogDescription>
            {`For “${item?.cue.title ?? ''}” in this setlist. Leave on the song default or override playback here.`}
          </DialogDescription>
        </DialogHeader>
        {item !== null && (
          <AudioForm
            key={item.entryId}
            item={item}
            pending={pending}
            error={error}
            onSave={onSave}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function AudioForm({
  item,
  pending,
  error,
  onSave,
}: {
  item: ProgramItem;
  pending: boolean;
  error: string;
  onSave: (choice: EntryAudioChoice) => void;
}) {
  const [useSongDefault, setUseSongDefault] = useState(item.useSongAudioDefault !== false);
  const [settings, setSettings] = useState<BackgroundAudioSettings | null>(
    item.audioOverride ?? item.song?.audio ?? null,
  );
  return (
    <>
      <SongBackgroundAudioSettings
        workspaceId="local"
        value={settings}
        onChange={setSettings}
        disabled={pending}
        showUseSongDefault
        useSongDefault={useSongDefault}
        onUseSongDefaultChange={setUseSongDefault}
      />
      {error !== '' && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <DialogFooter>
        <Button
          disabled={pending}
          onClick={() =>
            onSave({ useSongDefault, audioOverride: useSongDefault ? null : settings })
          }
        >
          {pending ? 'Saving…' : 'Save'}
        </Button>
      </DialogFooter>
    </>
  );
}
