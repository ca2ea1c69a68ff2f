import {
  AudioLinesIcon,
  BookOpenIcon,
  GalleryHorizontalIcon,
  ImageIcon,
  MusicIcon,
  PresentationIcon,
  VideoIcon,
  type LucideIcon,
} from 'lucide-react';
import { cn } from '../../../core/kit';

export type EntryKind = 'song' | 'scripture' | 'image' | 'video' | 'deck' | 'slides' | 'audio';

const KIND_ICONS: Readonly<Record<EntryKind, LucideIcon>> = {
  song: MusicIcon,
  scripture: BookOpenIcon,
  image: ImageIcon,
  video: VideoIcon,
  deck: PresentationIcon,
  slides: GalleryHorizontalIcon,
  audio: AudioLinesIcon,
};

export function MediaKindIcon({ kind, className }: { kind: EntryKind; className?: string }) {
  const Icon = KIND_ICONS[kind];
  return (
    <div
      data-kind={kind}
      aria-hidden
      className={cn(
        'flex size-11 shrink-0 items-center justify-center rounded-lg bg-secondary text-muted-foreground',
        className,
      )}
    >
      <Icon className="size-5" />
    </div>
  );
}
