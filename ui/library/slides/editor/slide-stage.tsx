// The editor's stage: the current scene drawn by the scene renderer, with a
// layer of boxes on top that select, move (snapping at 6 px, Alt for none)
// and resize (eight handles) the items, and a field for typing into a text.
import { useRef, useState, type DragEvent, type PointerEvent } from 'react';
import { ResizeHandles, SnapGuideLines, useElementFrameDrag } from '../element-frame-drag';
import { elementSnapTargets, type ElementBox, type ElementResizeHandle } from '../element-frames';
import type { SceneElement, SlideScene } from '../scene-types';
import { SceneView } from '../../../present/renderers/scene-view';
import { sceneElementBox, sceneFontSize } from '../../../present/renderers/scene-style';

export const SNAP_PX = 6;
// A press that travels less is a click: it selects the item and leaves no
// step in the undo history.
const DRAG_START_PX = 3;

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
  const [dropping, setDropping] = useState(false);

  // Unlike the overlay editor's, slide items snap while resized too, Alt
  // turns snapping off, and a picture keeps its aspect on a corner (Shift
  // reverses that for any item).
  const { guides, begin } = useElementFrameDrag({
    frame,
    startPx: DRAG_START_PX,
    rules: (event, drag) => ({
      targets: event.altKey ? null : elementSnapTargets(scene.elements, drag.id),
      snapPx: SNAP_PX,
      snapResize: true,
      lockAspect:
        (scene.elements.find((element) => element.id === drag.id)?.type === 'image') !==
        event.shiftKey,
    }),
    onStart: onDragStart,
    onBox: onDragBox,
    onEnd: onDragEnd,
  });

  const startDrag = (
    element: SceneElement,
    handle: ElementResizeHandle | null,
    event: PointerEvent<HTMLElement>,
  ) => {
    if (event.button !== 0 || editingId === element.id) return;
    event.stopPropagation();
    onSelect(element.id);
    begin(element.id, { x: element.x, y: element.y, w: element.w, h: element.h }, handle, event);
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
                {selected && !editing ? (
                  // Inside the item's box, above its text field.
                  <ResizeHandles
                    slot="resize-handle"
                    className="z-10 bg-white"
                    onPress={(handle, event) => startDrag(element, handle, event)}
                  />
                ) : null}
              </div>
            );
          })}
          <SnapGuideLines guides={guides} slot="snap-guide" />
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
