// One song of the library list, laid out for the desktop window or a phone.
import { MusicIcon, PencilIcon, Trash2Icon } from 'lucide-react';
import { Button, cn } from '../../../core/kit';
import type { Song } from '../song-repository';
import { LibraryRowActions } from '../../shared/library-row-actions';
import { slideCountLabel, songPreviewLine, songTempoLabel } from './songs-model';

const BADGE = 'rounded-full border px-2 py-0.5 text-xs font-medium whitespace-nowrap';

export function SongRow({
  song,
  layout,
  disabled,
  onEdit,
  onDelete,
}: {
  song: Song;
  layout: 'desktop' | 'phone';
  disabled: boolean;
  onEdit: (song: Song) => void;
  onDelete: (song: Song) => void;
}) {
  const tempo = songTempoLabel(song);
  const slides = slideCountLabel(song.slideCount);
  const preview = layout === 'desktop' ? songPreviewLine(song.lyrics) : null;
  return (
    <li
      aria-label={song.title}
      data-song-id={song.id}
      className="flex items-center gap-3 rounded-lg border px-3 py-2"
    >
      <span
        aria-hidden
        className="flex size-11 shrink-0 items-center justify-center rounded-lg bg-muted text-muted-foreground"
      >
        <MusicIcon className="size-5" />
      </span>
      <span className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="flex min-w-0 items-baseline gap-2">
          <span className="truncate font-semibold">{song.title}</span>
          {layout === 'desktop' && song.artist !== null && (
            <span className="truncate text-sm text-muted-foreground">{song.artist}</span>
          )}
        </span>
        {layout === 'desktop' ? (
          preview !== null && (
            <span className="truncate text-sm text-muted-foreground italic">{preview}</span>
          )
        ) : (
          <span className="truncate text-xs text-muted-foreground">
            {song.artist !== null && `${song.artist} · `}
            {slides} · {tempo ?? 'No tempo'}
          </span>
        )}
      </span>
      {layout === 'desktop' && (
        <span className="flex shrink-0 items-center gap-2">
          <span className={cn(BADGE, 'text-muted-foreground')}>{slides}</span>
          <span
            className={cn(
              BADGE,
              tempo === null ? 'border-amber-500/40 text-amber-400' : 'text-muted-foreground',
            )}
          >
            {tempo ?? 'No tempo'}
          </span>
          <Button
            variant="outline"
            size="sm"
            aria-label={`Edit ${song.title}`}
            disabled={disabled}
            onClick={() => onEdit(song)}
          >
            <PencilIcon aria-hidden />
            Edit
          </Button>
        </span>
      )}
      <LibraryRowActions
        title={song.title}
        layout={layout}
        disabled={disabled}
        actions={[
          {
            key: 'edit',
            label: 'Edit song',
            icon: <PencilIcon aria-hidden />,
            onSelect: () => onEdit(song),
          },
          {
            key: 'delete',
            label: 'Delete song…',
            icon: <Trash2Icon aria-hidden />,
            destructive: true,
            onSelect: () => onDelete(song),
          },
        ]}
      />
    </li>
  );
}
