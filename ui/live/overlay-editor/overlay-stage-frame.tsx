// Wraps the live card's stage: the applied overlays over it normally, and
// while editing the draft on a dimmed stage, with drag-to-move (snapping to
// the safe margins and other overlays) and eight resize handles.
import { useRef, type PointerEvent, type ReactNode } from 'react';
import {
  ResizeHandles,
  SnapGuideLines,
  useElementFrameDrag,
} from '../../library/slides/element-frame-drag';
import {
  overlaySnapTargets,
  type ElementBox,
  type ElementResizeHandle,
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

export function OverlayStageFrame({
  editor,
  look,
  blackout = false,
  children,
}: OverlayStageFrameProps) {
  const editing = editor.editing && editor.canEdit;
  const set = editing ? editor.draft : editor.applied;
  const frame = useRef<HTMLDivElement>(null);
  const { draft, patchItem, setSelectedId } = editor;

  // Unlike the slide stage's, an overlay moves at the first pixel, snaps also
  // to the safe margins and the lower-third line, and resizes freely, neither
  // snapping nor keeping its aspect. Leaving the editor ends a running drag.
  const { guides, begin } = useElementFrameDrag({
    frame,
    startPx: 0,
    rules: (_event, drag) => ({
      targets: overlaySnapTargets(draft.items, drag.id),
      snapPx: OVERLAY_SNAP_PX,
      snapResize: false,
      lockAspect: false,
    }),
    onBox: patchItem,
    enabled: editing,
  });

  const startDrag = (
    id: string,
    box: ElementBox,
    handle: ElementResizeHandle | null,
    event: PointerEvent<HTMLElement>,
  ) => {
    if (event.button !== 0) return;
    setSelectedId(id);
    if (begin(id, box, handle, event)) event.stopPropagation();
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
          <SnapGuideLines guides={guides} slot="overlay-guide" className="z-30" />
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
              {/* The box lets presses through to the overlays; only its handles take them. */}
              <ResizeHandles
                slot="overlay-resize-handle"
                className="pointer-events-auto bg-[#1ed760]"
                onPress={(handle, event) =>
                  startDrag(
                    selected.id,
                    { x: selected.x, y: selected.y, w: selected.w, h: selected.h },
                    handle,
                    event,
                  )
                }
              />
            </div>
          ) : null}
        </>
      ) : null}
    </div>
  );
}
