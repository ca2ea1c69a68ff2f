// Moving and resizing boxes on a stage with the pointer, shared by the
// slide-deck editor's stage and the overlay editor's stage frame. A press
// measures the frame once; the drag then follows that one pointer on the
// window, so it carries on when the pointer leaves the frame, and each move
// becomes a box through draggedFrame under the editor's own rules. The eight
// resize handles and the green snap guides are drawn here for both.
import {
  useEffect,
  useRef,
  useState,
  type PointerEvent as ReactPointerEvent,
  type RefObject,
} from 'react';
import {
  draggedFrame,
  ELEMENT_RESIZE_HANDLES,
  type ElementBox,
  type ElementResizeHandle,
  type FrameDragRules,
  type FrameDragStart,
  type SnapGuides,
} from './element-frames';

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

interface Drag extends FrameDragStart {
  id: string;
  pointerId: number;
  started: boolean;
}

export interface ElementFrameDragOptions {
  /** The element the boxes' percentages are of. */
  frame: RefObject<HTMLElement | null>;
  /** How far, in pixels, the pointer travels before a press becomes a drag. */
  startPx: number;
  /** The rules for this move, asked at every move (its keys, the other boxes as they are now). */
  rules: (
    event: PointerEvent,
    drag: { id: string; handle: ElementResizeHandle | null },
  ) => FrameDragRules;
  onStart?: () => void;
  onBox: (id: string, box: ElementBox) => void;
  /** After a drag that started; a press that never travelled far enough ends silently. */
  onEnd?: () => void;
  /** False ends a running drag at once. */
  enabled?: boolean;
}

export interface ElementFrameDrag {
  /** The lines the box snapped to, while a drag runs. */
  guides: SnapGuides;
  /** Starts a drag from a press on a box or one of its handles; false when the frame has no size. */
  begin: (
    id: string,
    box: ElementBox,
    handle: ElementResizeHandle | null,
    event: ReactPointerEvent<HTMLElement>,
  ) => boolean;
}

export function useElementFrameDrag(options: ElementFrameDragOptions): ElementFrameDrag {
  // The window's listeners stay for the whole drag and read the options as
  // they were last drawn.
  const latest = useRef(options);
  useEffect(() => {
    latest.current = options;
  });
  const drag = useRef<Drag | null>(null);
  const [active, setActive] = useState(false);
  const [guides, setGuides] = useState<SnapGuides>(NO_GUIDES);
  const enabled = options.enabled ?? true;

  useEffect(() => {
    if (!active) return;
    const finish = () => {
      const current = drag.current;
      drag.current = null;
      setActive(false);
      setGuides(NO_GUIDES);
      if (current?.started) latest.current.onEnd?.();
    };
    if (!enabled) {
      finish();
      return;
    }
    const move = (event: PointerEvent) => {
      const current = drag.current;
      if (!current || event.pointerId !== current.pointerId) return;
      if (!current.started) {
        const travelPx = Math.hypot(
          event.clientX - current.pointerX,
          event.clientY - current.pointerY,
        );
        if (travelPx < latest.current.startPx) return;
        current.started = true;
        latest.current.onStart?.();
      }
      const result = draggedFrame(
        current,
        event.clientX,
        event.clientY,
        latest.current.rules(event, current),
      );
      latest.current.onBox(current.id, result.box);
      setGuides(result.guides);
    };
    const end = (event: PointerEvent) => {
      if (event.pointerId === drag.current?.pointerId) finish();
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
    };
  }, [active, enabled]);

  const begin: ElementFrameDrag['begin'] = (id, box, handle, event) => {
    const rect = latest.current.frame.current?.getBoundingClientRect();
    if (!rect || rect.width <= 0 || rect.height <= 0) return false;
    event.preventDefault();
    drag.current = {
      id,
      box,
      handle,
      pointerId: event.pointerId,
      pointerX: event.clientX,
      pointerY: event.clientY,
      frameWidthPx: rect.width,
      frameHeightPx: rect.height,
      started: false,
    };
    setActive(true);
    return true;
  };

  return { guides, begin };
}

/**
 * The eight handles around a box. `className` places and colours them for
 * what lies beneath on each stage.
 */
export function ResizeHandles({
  slot,
  className,
  onPress,
}: {
  slot: string;
  className: string;
  onPress: (handle: ElementResizeHandle, event: ReactPointerEvent<HTMLElement>) => void;
}) {
  return ELEMENT_RESIZE_HANDLES.map((handle) => (
    <span
      key={handle}
      data-slot={slot}
      data-handle={handle}
      className={`absolute size-2.5 -translate-x-1/2 -translate-y-1/2 rounded-sm border border-black ${className}`}
      style={{
        left: HANDLE_PLACES[handle].left,
        top: HANDLE_PLACES[handle].top,
        cursor: HANDLE_PLACES[handle].cursor,
      }}
      onPointerDown={(event) => onPress(handle, event)}
    />
  ));
}

/** A green line across the frame for every snapped line. */
export function SnapGuideLines({
  guides,
  slot,
  className = '',
}: {
  guides: SnapGuides;
  slot: string;
  className?: string;
}) {
  return (
    <>
      {guides.x.map((x) => (
        <span
          key={`gx-${x}`}
          data-slot={slot}
          data-axis="x"
          data-at={x}
          className={`pointer-events-none absolute top-0 bottom-0 w-px bg-[#1ed760] ${className}`}
          style={{ left: `${x}%` }}
        />
      ))}
      {guides.y.map((y) => (
        <span
          key={`gy-${y}`}
          data-slot={slot}
          data-axis="y"
          data-at={y}
          className={`pointer-events-none absolute right-0 left-0 h-px bg-[#1ed760] ${className}`}
          style={{ top: `${y}%` }}
        />
      ))}
    </>
  );
}
