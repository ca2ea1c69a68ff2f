// The editor's side rail: what the screens show now, buttons that add items,
// the layer list (front first) and the inspector of the selected item.
import { ImageIcon, TypeIcon, CirclePlayIcon } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../core/kit';
import type { ThemeLook } from '../../library/themes/theme-look';
import { OverlayLayer } from '../../present/renderers/overlay-layer';
import {
  newImageOverlay,
  newTextOverlay,
  newYouTubeOverlay,
  OVERLAY_ITEM_LIMIT,
  overlayDisplayName,
  type OverlayItem,
  type OverlayType,
} from '../overlays';
import { ImageOverlayPicker } from './image-overlay-picker';
import { TextOverlayInspector } from './text-overlay-inspector';
import type { OverlayEditor } from './use-overlay-editor';
import { YouTubeOverlayInspector, type ResolveYouTubeLink } from './youtube-overlay-inspector';

export interface OverlayLayersRailProps {
  editor: OverlayEditor;
  look: ThemeLook;
  blackout?: boolean;
  resolveLink?: ResolveYouTubeLink;
}

const TYPE_ICONS = { text: TypeIcon, image: ImageIcon, youtube: CirclePlayIcon } as const;

/** Which add buttons are open for a draft: all close at the limit, YouTube once one exists. */
export function overlayAddState(items: readonly OverlayItem[]): {
  full: boolean;
  hasYouTube: boolean;
} {
  return {
    full: items.length >= OVERLAY_ITEM_LIMIT,
    hasYouTube: items.some((item) => item.type === 'youtube'),
  };
}

function LayerTypeIcon({ type }: { type: OverlayType }) {
  const Icon = TYPE_ICONS[type];
  return <Icon aria-hidden className="size-4 shrink-0" data-type-icon={type} />;
}

export function OverlayLayersRail({
  editor,
  look,
  blackout = false,
  resolveLink,
}: OverlayLayersRailProps) {
  const { draft, applied, selected, selectedId } = editor;
  const [pickerOpen, setPickerOpen] = useState(false);
  const { full, hasYouTube } = overlayAddState(draft.items);

  const add = (item: OverlayItem) => {
    editor.updateDraft({ ...draft, items: [...draft.items, item] });
    editor.setSelectedId(item.id);
  };
  const remove = (id: string) => {
    editor.updateDraft({ ...draft, items: draft.items.filter((item) => item.id !== id) });
    if (selectedId === id) editor.setSelectedId(null);
  };
  const frontFirst = [...draft.items].reverse();

  return (
    <aside data-slot="overlay-layers-rail" className="flex w-72 shrink-0 flex-col gap-4 text-sm">
      <section className="grid gap-1">
        <h3 className="text-xs font-semibold text-muted-foreground uppercase">On screens now</h3>
        <div
          data-slot="overlay-on-screens"
          className="relative aspect-video w-full overflow-hidden rounded-md bg-black"
        >
          <OverlayLayer set={applied} look={look} blackout={blackout} mode="thumb" embedded />
          {applied.hidden ? (
            <span className="absolute top-1 left-1 rounded bg-amber-500/90 px-1.5 py-0.5 text-[10px] font-semibold text-black">
              Hidden on screens
            </span>
          ) : null}
        </div>
      </section>

      <div className="flex gap-2">
        <Button
          type="button"
          size="sm"
          variant="outline"
          disabled={full}
          onClick={() => add(newTextOverlay(draft.items.length))}
        >
          Text
        </Button>
        <Button
          type="button"
          size="sm"
          variant="outline"
          disabled={full}
          onClick={() => setPickerOpen(true)}
        >
          Image
        </Button>
        <Button
          type="button"
          size="sm"
          variant="outline"
          disabled={full || hasYouTube}
          onClick={() => add(newYouTubeOverlay(draft.items.length))}
        >
          YouTube
        </Button>
      </div>

      <section className="grid gap-1">
        <h3 className="text-xs text-muted-foreground">
          {`${draft.items.length} of ${OVERLAY_ITEM_LIMIT} · top is front`}
        </h3>
        <ul aria-label="Overlay layers" className="grid gap-1">
          {frontFirst.map((item) => (
            <li
              key={item.id}
              data-slot="overlay-layer-row"
              data-item-id={item.id}
              aria-selected={item.id === selectedId}
              className="flex items-center gap-1 rounded-md border border-border px-2 py-1 aria-selected:border-primary"
            >
              <button
                type="button"
                className="flex min-w-0 flex-1 items-center gap-2 text-left"
                onClick={() => editor.setSelectedId(item.id)}
              >
                <LayerTypeIcon type={item.type} />
                <span className="truncate">{overlayDisplayName(item)}</span>
              </button>
              <Button
                type="button"
                size="xs"
                variant="ghost"
                onClick={() => editor.patchItem(item.id, { visible: !item.visible })}
              >
                {item.visible ? 'Hide' : 'Show'}
              </Button>
              <Button
                type="button"
                size="xs"
                variant="ghost"
                onClick={() => editor.patchItem(item.id, { locked: !item.locked })}
              >
                {item.locked ? 'Unlock' : 'Lock'}
              </Button>
              <Button type="button" size="xs" variant="ghost" onClick={() => remove(item.id)}>
                Delete
              </Button>
            </li>
          ))}
        </ul>
        {full ? (
          <p className="text-xs text-muted-foreground">
            {`${OVERLAY_ITEM_LIMIT} of ${OVERLAY_ITEM_LIMIT} overlays. Delete one to add another.`}
          </p>
        ) : hasYouTube ? (
          <p className="text-xs text-muted-foreground">One YouTube overlay per set.</p>
        ) : null}
      </section>

      {selected?.type === 'text' ? (
        <TextOverlayInspector
          item={selected}
          onPatch={(fields) => editor.patchItem(selected.id, fields)}
        />
      ) : null}
      {selected?.type === 'youtube' ? (
        <YouTubeOverlayInspector
          key={selected.id}
          item={selected}
          resolveLink={resolveLink}
          onPatch={(fields) => editor.patchItem(selected.id, fields)}
        />
      ) : null}

      <ImageOverlayPicker
        open={pickerOpen}
        onOpenChange={setPickerOpen}
        onChoose={(choice) => add(newImageOverlay(choice, draft.items.length))}
      />
    </aside>
  );
}
