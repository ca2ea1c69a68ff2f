// The icon of a media kind, shown where an item has no picture to preview.
import { FilmIcon, ImageIcon, LayersIcon, MusicIcon, PresentationIcon } from 'lucide-react';
import type { LucideIcon } from 'lucide-react';

const ICONS: Readonly<Record<string, LucideIcon>> = {
  video: FilmIcon,
  audio: MusicIcon,
  deck: LayersIcon,
  slides: PresentationIcon,
};

export function MediaKindGlyph({ kind, className }: { kind: string; className?: string }) {
  const Icon = ICONS[kind] ?? ImageIcon;
  return <Icon aria-hidden data-kind-icon={kind} className={className} />;
}
