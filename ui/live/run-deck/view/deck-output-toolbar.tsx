// "Share and output": the audience window, the LAN share, the public link,
// the clicker share and the overlay editor, each with its state.
import { Hand, Layers, Link, Monitor, Wifi } from 'lucide-react';
import type { ReactNode } from 'react';
import { cn } from '../../../core/kit';
import type { DesktopLanShare } from '../run-deck-types';
import type { RunDeckViewModel } from '../use-run-deck';
import { useMinWidth } from './use-min-width';

interface ToolbarItem {
  id: string;
  icon: ReactNode;
  label: string;
  tooltip: string;
  active: boolean;
  disabled?: boolean;
  chip?: { text: string; tone?: 'amber' };
  badge?: string;
  onClick: () => void;
}

export interface DeckOutputToolbarProps {
  deck: RunDeckViewModel;
  lanShare: DesktopLanShare;
  /** The overlay editor is offered on the wide layout only. */
  overlays?: { editing: boolean; toggle(): void } | null;
  /** Offered once a share-clicker dialog is mounted beside the deck. */
  shareClicker?: boolean;
}

export function DeckOutputToolbar({
  deck,
  lanShare,
  overlays = null,
  shareClicker = false,
}: DeckOutputToolbarProps) {
  const showLabels = useMinWidth(1600);
  const { audience, publicLink, transport } = deck;
  const items: ToolbarItem[] = [
    {
      id: 'audience',
      icon: <Monitor className="size-4" />,
      label: 'Audience output',
      tooltip: audience.open
        ? 'Audience output is open on your projector display'
        : 'Open the audience window on your projector display',
      active: audience.open,
      chip: { text: audience.open ? 'Open' : 'Not open' },
      onClick: () => void audience.openOutput(),
    },
    {
      id: 'lan',
      icon: <Wifi className="size-4" />,
      label: lanShare.active ? 'Sharing on' : 'Share network',
      tooltip: lanShare.active
        ? 'Network sharing is on. Phones on this Wi-Fi can open your links.'
        : 'Share on this network: start the local server for phones on the same Wi-Fi',
      active: lanShare.active,
      disabled: lanShare.pending,
      chip: { text: lanShare.active ? 'On' : 'Off' },
      onClick: lanShare.onToggle,
    },
    {
      id: 'public-link',
      icon: <Link className="size-4" />,
      label: publicLink.copied ? 'Copied' : 'Public link',
      tooltip: publicLink.disabled
        ? (publicLink.tip ?? '')
        : publicLink.copied
          ? 'Public link copied'
          : 'Copy the public link: any phone or computer can follow',
      active: publicLink.copied,
      disabled: publicLink.disabled,
      onClick: () => void publicLink.copy(),
    },
  ];
  if (shareClicker)
    items.push({
      id: 'clicker',
      icon: <Hand className="size-4" />,
      label: 'Clicker',
      tooltip: 'Share a clicker: next and previous for a teammate',
      active: false,
      chip: transport.clickerLocked ? { text: 'Paused', tone: 'amber' } : { text: 'Ready' },
      onClick: () => deck.setPanel('shareClicker', true),
    });
  if (overlays !== null)
    items.push({
      id: 'overlays',
      icon: <Layers className="size-4" />,
      label: 'Overlays',
      badge: 'Beta',
      tooltip: overlays.editing
        ? 'Exit overlay editor (Esc)'
        : 'Edit text and image overlays for screens',
      active: overlays.editing,
      onClick: () => overlays.toggle(),
    });

  return (
    <div role="toolbar" aria-label="Share and output" className="flex items-center gap-1">
      {items.map((item) => (
        <button
          key={item.id}
          type="button"
          data-item={item.id}
          title={item.tooltip}
          aria-label={item.label}
          disabled={item.disabled}
          onClick={() => item.onClick()}
          className="relative inline-flex h-8 items-center gap-1.5 rounded-md px-2 text-xs text-white/80 hover:bg-white/10 disabled:opacity-40"
        >
          {item.icon}
          {item.active && (
            <span
              aria-hidden="true"
              className="absolute top-1 left-1 size-1.5 rounded-full bg-emerald-400"
            />
          )}
          {showLabels && <span>{item.label}</span>}
          {item.badge !== undefined && (
            <span className="rounded bg-white/10 px-1 text-[9px]">{item.badge}</span>
          )}
          {item.chip !== undefined && (
            <span
              data-slot="toolbar-chip"
              className={cn(
                'rounded px-1 text-[10px]',
                item.chip.tone === 'amber' ? 'bg-amber-500/20 text-amber-300' : 'bg-white/10',
              )}
            >
              {item.chip.text}
            </span>
          )}
        </button>
      ))}
      {lanShare.error !== null && (
        <span
          role="alert"
          className="max-w-64 truncate text-xs text-red-300"
          title={lanShare.error}
        >
          {lanShare.error}
        </span>
      )}
    </div>
  );
}
