// One song of the library list, laid out for the desktop window or a phone.
import { MusicIcon, PencilIcon, Trash2Icon } from 'lucide-react';
import { Button, cn } from '../../../core/kit';
import type { VirtualRowProps } from '../../../core/virtual-list';
import type { CachedSong } from '../../library-cache';
import type { Song } from '../song-repository';
import { LibraryRowActions } from '../../shared/library-row-actions';
import { slideCountLabel, songPreviewLine, songTempoLabel } from './songs-model';

const BADGE = 'rounded-full border px-2 py-0.5 text-xs font-medium whitespace-nowrap';

/**
 * The row of a list song; `whole` is the song read whole once its row is drawn,
 * and until then the opening lines and the slide count wait for it.
 */
export function SongRow({
  song,
  whole,
  layout,
  disabled,
  rowProps,
  onEdit,
  onDelete,
}: {
  song: CachedSong;
  whole: Song | null;
  layout: 'desktop' | 'phone';
  disabled: boolean;
  rowProps: VirtualRowProps;
  onEdit: (song: CachedSong) => void;
  onDelete: (song: CachedSong) => void;
}) {
  const tempo = songTempoLabel(song);
  const slides = whole === null ? '' : slideCountLabel(whole.slideCount);
  const preview = layout === 'desktop' && whole !== null ? songPreviewLine(whole.lyrics) : null;
  return (
    <li
      {...rowProps}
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
            {slides !== '' && `${slides} · `}
            {tempo ?? 'No tempo'}
          </span>
        )}
      </span>
      {layout === 'desktop' && (
        <span className="flex shrink-0 items-center gap-2">
          <span className={cn(BADGE, 'text-muted-foreground', slides === '' && 'invisible')}>
            {slides === '' ? slideCountLabel(0) : slides}
          </span>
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
