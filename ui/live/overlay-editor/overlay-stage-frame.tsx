// Wraps the live card's stage: the applied overlays over it normally, and
// while editing the draft on a dimmed stage, with drag-to-move (snapping to
// the safe margins and other overlays) and eight resize handles.
import { useEffect, useRef, useState, type PointerEvent, type ReactNode } from 'react';
import {
  ELEMENT_RESIZE_HANDLES,
  overlaySnapTargets,
  resizeElementBox,
  snapElementMove,
  snapThresholdsForFrame,
  type ElementBox,
  type ElementResizeHandle,
  type SnapGuides,
} from '../../library/slides/element-frames';
import type { ThemeLook } from '../../library/themes/theme-look';
import { OverlayLayer, type OverlayInteraction } from '../../present/renderers/overlay-layer';
import type { OverlayEditor } from './use-overlay-editor';

// How close, in screen pixels, a dragged line must come to a target to snap.
export const OVERLAY_SNAP_PX = 8;

export interface OverlayStageFrameProps {
  editor: OverlayEditor;
  look: ThemeLook;
  blackout?: boolean;
  children?: ReactNode;
}

interface Drag {
  id: string;
  handle: ElementResizeHandle | null;
  pointerId: number;
  startX: number;
  startY: number;
  startBox: ElementBox;
  widthPx: number;
  heightPx: number;
}

const HANDLE_PLACES: Record<ElementResizeHandle, { left: string; top: string; cursor: string }> = {
  nw: { left: '0%', top: '0%', cursor: 'nwse-resize' },
  n: { left: '50%', top: '0%', cursor: 'ns-resize' },
  ne: { left: '100%', top: '0%', cursor: 'nesw-resize' },
  e: { left: '100%', top: '50%', cursor: 'ew-resize' },
  se: { left: '100%', top: '100%', cursor: 'nwse-resize' },
  s: { left: '50%', top: '100%', cursor: 'ns-resize' },
  sw: { left: '0%', top: '100%', cursor: 'nesw-resize' },
  w: { left: '0%', top: '50%', cursor: 'ew-resize' },
};

const NO_GUIDES: SnapGuides = { x: [], y: [] };

export function OverlayStageFrame({
  editor,
  look,
  blackout = false,
  children,
}: OverlayStageFrameProps) {
  const editing = editor.editing && editor.canEdit;
  const set = editing ? editor.draft : editor.applied;
  const frame = useRef<HTMLDivElement>(null);
  const drag = useRef<Drag | null>(null);
  const [guides, setGuides] = useState<SnapGuides>(NO_GUIDES);

  const [active, setActive] = useState(false);
  const { draft, patchItem, setSelectedId } = editor;

  // While a drag runs, the window's pointer events move or resize the item;
  // releasing or cancelling the pointer (or leaving the editor) ends it.
  useEffect(() => {
    if (!active) return;
    const end = () => {
      drag.current = null;
      setActive(false);
      setGuides(NO_GUIDES);
    };
    if (!editing) {
      end();
      return;
    }
    const move = (event: globalThis.PointerEvent) => {
      const current = drag.current;
      if (!current || event.pointerId !== current.pointerId) return;
      const dx = ((event.clientX - current.startX) / current.widthPx) * 100;
      const dy = ((event.clientY - current.startY) / current.heightPx) * 100;
      if (current.handle !== null) {
        patchItem(current.id, resizeElementBox(current.startBox, current.handle, dx, dy).box);
        return;
      }
      const result = snapElementMove(
        { ...current.startBox, x: current.startBox.x + dx, y: current.startBox.y + dy },
        overlaySnapTargets(draft.items, current.id),
        snapThresholdsForFrame(OVERLAY_SNAP_PX, current.widthPx, current.heightPx),
      );
      patchItem(current.id, result.box);
      setGuides(result.guides);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
    };
  }, [active, draft.items, editing, patchItem]);

  const startDrag = (
    id: string,
    box: ElementBox,
    handle: ElementResizeHandle | null,
    event: PointerEvent<HTMLElement>,
  ) => {
    if (event.button !== 0) return;
    const rect = frame.current?.getBoundingClientRect();
    setSelectedId(id);
    if (!rect || rect.width <= 0 || rect.height <= 0) return;
    event.preventDefault();
    event.stopPropagation();
    drag.current = {
      id,
      handle,
      pointerId: event.pointerId,
      startX: event.clientX,
      startY: event.clientY,
      startBox: box,
      widthPx: rect.width,
      heightPx: rect.height,
    };
    setActive(true);
  };

  const selected = editing && editor.selected && !editor.selected.locked ? editor.selected : null;
  const interactive: OverlayInteraction | null = editing
    ? {
        selectedId: selected?.id ?? null,
        // Selection happens with the drag, so only a left press selects.
        onSelect: () => undefined,
        onDragStart: (id, box, event) => startDrag(id, box, null, event),
      }
    : null;

  return (
    <div
      ref={frame}
      data-slot="overlay-stage-frame"
      data-editing={editing ? 'true' : 'false'}
      className="relative h-full w-full overflow-hidden"
    >
      <div
        data-slot="overlay-stage-under"
        className={editing ? 'pointer-events-none h-full w-full select-none' : 'h-full w-full'}
        style={editing ? { opacity: 0.6 } : undefined}
      >
        {children}
      </div>
      <OverlayLayer
        set={set}
        look={look}
        blackout={blackout && !editing}
        mode="preview"
        embedded
        fadeKey={`${set.rev}-${set.items.length}`}
        showWhenHidden={editing}
        interactive={interactive}
        youtube={
          editing
            ? { render: 'poster', forceMute: true, autoplay: false }
            : { render: 'frame', forceMute: true, autoplay: true }
        }
      />
      {editing ? (
        <>
          <div
            aria-hidden
            data-slot="overlay-safe-area"
            className="pointer-events-none absolute inset-[5%] border border-dashed border-white/40"
          />
          <div className="pointer-events-none absolute top-2 left-2 z-30 flex gap-1 text-[11px] font-semibold">
            <span className="rounded bg-primary px-1.5 py-0.5 text-primary-foreground">
              Draft · not on screens
            </span>
            {editor.draft.hidden ? (
              <span className="rounded bg-amber-500 px-1.5 py-0.5 text-black">
                Hidden on screens
              </span>
            ) : null}
          </div>
          <span className="pointer-events-none absolute top-2 right-2 z-30 rounded bg-black/70 px-1.5 py-0.5 text-[11px] text-white">
            Editing overlays · Esc to leave
          </span>
          <span className="pointer-events-none absolute bottom-2 left-2 z-30 rounded bg-black/70 px-1.5 py-0.5 text-[11px] text-white/80">
            Lyrics · not selectable
          </span>
          {guides.x.map((x) => (
            <span
              key={`gx-${x}`}
              data-slot="overlay-guide"
              data-axis="x"
              data-at={x}
              className="pointer-events-none absolute top-0 bottom-0 z-30 w-px bg-[#1ed760]"
              style={{ left: `${x}%` }}
            />
          ))}
          {guides.y.map((y) => (
            <span
              key={`gy-${y}`}
              data-slot="overlay-guide"
              data-axis="y"
              data-at={y}
              className="pointer-events-none absolute right-0 left-0 z-30 h-px bg-[#1ed760]"
              style={{ top: `${y}%` }}
            />
          ))}
          {selected ? (
            <div
              data-slot="overlay-handles"
              className="pointer-events-none absolute z-30"
              style={{
                left: `${selected.x}%`,
                top: `${selected.y}%`,
                width: `${selected.w}%`,
                height: `${selected.h}%`,
              }}
            >
              {ELEMENT_RESIZE_HANDLES.map((handle) => (
                <span
                  key={handle}
                  data-slot="overlay-resize-handle"
                  data-handle={handle}
                  className="pointer-events-auto absolute size-2.5 -translate-x-1/2 -translate-y-1/2 rounded-sm border border-black bg-[#1ed760]"
                  style={{
                    left: HANDLE_PLACES[handle].left,
                    top: HANDLE_PLACES[handle].top,
                    cursor: HANDLE_PLACES[handle].cursor,
                  }}
                  onPointerDown={(event) =>
                    startDrag(
                      selected.id,
                      { x: selected.x, y: selected.y, w: selected.w, h: selected.h },
                      handle,
                      event,
                    )
                  }
                />
              ))}
            </div>
          ) : null}
        </>
      ) : null}
    </div>
  );
}
