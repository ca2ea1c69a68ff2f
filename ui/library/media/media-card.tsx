// One media item on the library page: a 16:9 preview with its kind, the
// title and a delete button.
import type { VirtualRowProps } from '../../core/virtual-list';
import { Button } from '../../core/kit';
import { MediaKindGlyph } from './media-kind-glyph';
import { mediaKindLabel, type MediaItem } from './media-model';

// Tinted grounds behind the kind icon, one per kind family.
const GLYPH_GROUNDS: Readonly<Record<string, string>> = {
  video: '#211c1a',
  audio: '#1a1c20',
};
const OTHER_GROUND = '#1c1c20';

function Preview({ item }: { item: MediaItem }) {
  const picture = item.kind === 'image' ? item.slides[0]?.src : undefined;
  if (picture !== undefined && picture !== '') {
    return (
      <img
        src={picture}
        alt=""
        loading="lazy"
        className="absolute inset-0 size-full object-cover"
      />
    );
  }
  return (
    <div
      data-preview-ground
      className="absolute inset-0 flex items-center justify-center"
      style={{ backgroundColor: GLYPH_GROUNDS[item.kind] ?? OTHER_GROUND }}
    >
      <MediaKindGlyph kind={item.kind} className="size-10 text-white/60" />
    </div>
  );
}

export function MediaCard({
  item,
  rowProps,
  onDelete,
}: {
  item: MediaItem;
  rowProps: VirtualRowProps;
  onDelete: (item: MediaItem) => void;
}) {
  const label = mediaKindLabel(item.kind);
  return (
    <li
      {...rowProps}
      aria-label={item.title}
      className="flex flex-col overflow-hidden rounded-lg border bg-card text-card-foreground"
    >
      <div className="relative aspect-video overflow-hidden">
        <Preview item={item} />
        <span className="absolute top-2 left-2 rounded-md bg-black/70 px-2 py-0.5 text-xs font-medium text-white">
          {label}
        </span>
      </div>
      <div className="flex items-start justify-between gap-3 p-3">
        <div className="flex min-w-0 flex-col gap-0.5">
          {/* Two lines whatever the title, so the cards of a row are of one height. */}
          <p className="line-clamp-2 min-h-12 font-medium break-words">{item.title}</p>
          <p className="text-xs text-muted-foreground">{label}</p>
        </div>
        <Button variant="destructive" size="sm" onClick={() => onDelete(item)}>
          Delete
        </Button>
      </div>
    </li>
  );
}
