// The editor's stage: the current scene drawn by the scene renderer, with a
// layer of boxes on top that select, move (snapping at 6 px, Alt for none)
// and resize (eight handles) the items, and a field for typing into a text.
import { useEffect, useRef, useState, type DragEvent, type PointerEvent } from 'react';
import {
  ELEMENT_RESIZE_HANDLES,
  elementSnapTargets,
  resizeElementBox,
  snapElementMove,
  snapThresholdsForFrame,
  type ElementBox,
  type ElementResizeHandle,
  type SnapGuides,
} from '../element-frames';
import type { SceneElement, SlideScene } from '../scene-types';
import { SceneView } from '../../../present/renderers/scene-view';
import { sceneElementBox, sceneFontSize } from '../../../present/renderers/scene-style';

export const SNAP_PX = 6;
const DRAG_START_PX = 3;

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

interface Drag {
  id: string;
  handle: ElementResizeHandle | null;
  pointerId: number;
  startX: number;
  startY: number;
  startBox: ElementBox;
  isImage: boolean;
  widthPx: number;
  heightPx: number;
  started: boolean;
}

export interface SlideStageProps {
  scene: SlideScene;
  selectedId: string | null;
  editingId: string | null;
  onSelect: (id: string | null) => void;
  onDragStart: () => void;
  onDragBox: (id: string, box: ElementBox) => void;
  onDragEnd: () => void;
  onEditText: (id: string) => void;
  onTextChange: (id: string, text: string) => void;
  onTextDone: (id: string) => void;
  /** Files dropped on the stage, with the drop point in percent of the stage. */
  onDropFiles: (files: File[], at: { x: number; y: number }) => void;
}

export function SlideStage(props: SlideStageProps) {
  const { scene, selectedId, editingId, onSelect, onDragStart, onDragBox, onDragEnd } = props;
  const frame = useRef<HTMLDivElement>(null);
  const drag = useRef<Drag | null>(null);
  const [active, setActive] = useState(false);
  const [guides, setGuides] = useState<SnapGuides>(NO_GUIDES);
  const [dropping, setDropping] = useState(false);
  const elementsRef = useRef(scene.elements);
  useEffect(() => {
    elementsRef.current = scene.elements;
  });

  useEffect(() => {
    if (!active) return;
    const move = (event: globalThis.PointerEvent) => {
      const current = drag.current;
      if (!current || event.pointerId !== current.pointerId) return;
      const dxPx = event.clientX - current.startX;
      const dyPx = event.clientY - current.startY;
      if (!current.started) {
        if (Math.hypot(dxPx, dyPx) < DRAG_START_PX) return;
        current.started = true;
        onDragStart();
      }
      const dx = (dxPx / current.widthPx) * 100;
      const dy = (dyPx / current.heightPx) * 100;
      const targets = event.altKey ? null : elementSnapTargets(elementsRef.current, current.id);
      const thresholds = snapThresholdsForFrame(SNAP_PX, current.widthPx, current.heightPx);
      const result =
        current.handle === null
          ? snapElementMove(
              { ...current.startBox, x: current.startBox.x + dx, y: current.startBox.y + dy },
              targets,
              thresholds,
            )
          : resizeElementBox(current.startBox, current.handle, dx, dy, {
              lockAspect: current.isImage !== event.shiftKey,
              targets,
              thresholds,
            });
      onDragBox(current.id, result.box);
      setGuides(result.guides);
    };
    const end = (event: globalThis.PointerEvent) => {
      const current = drag.current;
      if (!current || event.pointerId !== current.pointerId) return;
      drag.current = null;
      setActive(false);
      setGuides(NO_GUIDES);
      if (current.started) onDragEnd();
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
    };
  }, [active, onDragStart, onDragBox, onDragEnd]);

  const startDrag = (
    element: SceneElement,
    handle: ElementResizeHandle | null,
    event: PointerEvent<HTMLElement>,
  ) => {
    if (event.button !== 0 || editingId === element.id) return;
    event.stopPropagation();
    onSelect(element.id);
    const rect = frame.current?.getBoundingClientRect();
    if (!rect || rect.width <= 0 || rect.height <= 0) return;
    event.preventDefault();
    drag.current = {
      id: element.id,
      handle,
      pointerId: event.pointerId,
      startX: event.clientX,
      startY: event.clientY,
      startBox: { x: element.x, y: element.y, w: element.w, h: element.h },
      isImage: element.type === 'image',
      widthPx: rect.width,
      heightPx: rect.height,
      started: false,
    };
    setActive(true);
  };

  const dropPoint = (event: DragEvent<HTMLElement>) => {
    const rect = frame.current?.getBoundingClientRect();
    if (!rect || rect.width <= 0) return { x: 50, y: 50 };
    return {
      x: ((event.clientX - rect.left) / rect.width) * 100,
      y: ((event.clientY - rect.top) / rect.height) * 100,
    };
  };
  const hasFiles = (event: DragEvent<HTMLElement>) =>
    Array.from(event.dataTransfer.types).includes('Files');

  return (
    <div
      data-slot="slide-stage"
      className="relative w-full"
      onDragOver={(event) => {
        if (!hasFiles(event)) return;
        event.preventDefault();
        setDropping(true);
      }}
      onDragLeave={() => setDropping(false)}
      onDrop={(event) => {
        if (!hasFiles(event)) return;
        event.preventDefault();
        setDropping(false);
        props.onDropFiles(Array.from(event.dataTransfer.files), dropPoint(event));
      }}
    >
      <SceneView scene={scene}>
        <div
          ref={frame}
          data-slot="stage-items"
          // Above the renderer's element layer (z-index 10), or its text and
          // pictures would take the pointer and no item could be picked.
          className="absolute inset-0 z-20"
          onPointerDown={(event) => {
            if (event.button === 0) onSelect(null);
          }}
        >
          {scene.elements.map((element) => {
            const selected = element.id === selectedId;
            const editing = element.id === editingId && element.type === 'text';
            return (
              <div
                key={element.id}
                data-slot="stage-item"
                data-item-id={element.id}
                data-selected={selected || undefined}
                aria-label={
                  element.type === 'text' ? `Text: ${element.text.slice(0, 40)}` : 'Image'
                }
                className={`absolute ${selected ? 'outline-2 outline-[#1ed760]' : 'hover:outline-1 hover:outline-white/40'}`}
                style={{ ...sceneElementBox(element), cursor: editing ? 'text' : 'move' }}
                onPointerDown={(event) => startDrag(element, null, event)}
                onDoubleClick={() => element.type === 'text' && props.onEditText(element.id)}
              >
                {editing ? (
                  <textarea
                    aria-label="Slide text"
                    autoFocus
                    defaultValue={element.text}
                    maxLength={1000}
                    onFocus={(event) => event.currentTarget.select()}
                    onPointerDown={(event) => event.stopPropagation()}
                    onChange={(event) => props.onTextChange(element.id, event.target.value)}
                    onBlur={() => props.onTextDone(element.id)}
                    onKeyDown={(event) => {
                      if (event.key === 'Escape') {
                        event.stopPropagation();
                        event.currentTarget.blur();
                      }
                    }}
                    className="h-full w-full resize-none bg-black/60 p-1 text-white outline-none"
                    style={{
                      fontSize: sceneFontSize(element.size),
                      lineHeight: element.leading ?? 1.15,
                      textAlign: element.align,
                    }}
                  />
                ) : null}
                {selected && !editing
                  ? ELEMENT_RESIZE_HANDLES.map((handle) => (
                      <span
                        key={handle}
                        data-slot="resize-handle"
                        data-handle={handle}
                        className="absolute z-10 size-2.5 -translate-x-1/2 -translate-y-1/2 rounded-sm border border-black bg-white"
                        style={{
                          left: HANDLE_PLACES[handle].left,
                          top: HANDLE_PLACES[handle].top,
                          cursor: HANDLE_PLACES[handle].cursor,
                        }}
                        onPointerDown={(event) => startDrag(element, handle, event)}
                      />
                    ))
                  : null}
              </div>
            );
          })}
          {guides.x.map((x) => (
            <span
              key={`gx-${x}`}
              data-slot="snap-guide"
              className="pointer-events-none absolute top-0 bottom-0 w-px bg-[#1ed760]"
              style={{ left: `${x}%` }}
            />
          ))}
          {guides.y.map((y) => (
            <span
              key={`gy-${y}`}
              data-slot="snap-guide"
              className="pointer-events-none absolute right-0 left-0 h-px bg-[#1ed760]"
              style={{ top: `${y}%` }}
            />
          ))}
          {dropping ? (
            <div className="pointer-events-none absolute inset-0 flex items-center justify-center bg-black/60 text-lg font-semibold text-white">
              Drop to add image
            </div>
          ) : null}
        </div>
      </SceneView>
    </div>
  );
}
