// The builder's two song dialogs are the library's, with their own words: a
// new song joins the setlist, and an edited song keeps its background audio
// in the same form.
import { useState } from 'react';
import type { SongFormValues } from '../../library/songs/editor';
import { EditSongDialog, NewSongDialog } from '../../library/songs/page/song-dialogs';
import type { Song } from '../../library/songs/song-repository';
import type { ThemeRecord } from '../../library/themes/theme-look';

const NEW_SONG_TEXTS = {
  description: 'Create a song in the library and add it to this setlist.',
  submitLabel: 'Save and add',
  workspaceId: 'local',
};

const EDIT_SONG_TEXTS = {
  description: 'Changes save to the library and update this setlist.',
  submitLabel: 'Save changes',
  workspaceId: 'local',
};

export function BuilderNewSongDialog({
  open,
  themes,
  pending,
  error,
  onClose,
  onSubmit,
}: {
  open: boolean;
  themes: readonly ThemeRecord[];
  pending: boolean;
  error: string | null;
  onClose: () => void;
  onSubmit: (values: SongFormValues) => void;
}) {
  // One seed per opening, so the wizard starts afresh each time.
  const [seed] = useState(() => ({}));
  return (
    <NewSongDialog
      seed={open ? seed : null}
      themes={themes}
      pending={pending}
      error={error}
      texts={NEW_SONG_TEXTS}
      onClose={() => !pending && onClose()}
      onSubmit={onSubmit}
    />
  );
}

export function BuilderEditSongDialog(props: {
  song: Song | null;
  themes: readonly ThemeRecord[];
  pending: boolean;
  error: string | null;
  onClose: () => void;
  onSubmit: (values: SongFormValues) => void;
}) {
  return <EditSongDialog {...props} texts={EDIT_SONG_TEXTS} keepDrafts={false} />;
}
