// The current entry's slides as a sideways strip of thumbnails, with section
// buttons above them and a handle that sizes the thumbnails. The sizes and
// the shown/hidden choice are the operator's and survive a restart.
import { Image as ImageIcon, Pencil, Video } from 'lucide-react';
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type PointerEvent,
  type WheelEvent,
} from 'react';
import { cn } from '../../../core/kit';
import type { CueSlide } from '../../../library/cues';
import { SECTION_KINDS, sectionKindOf } from '../../../library/lyrics/section-kinds';
import { buildSectionRail } from '../../../library/lyrics/section-rail';
import { SceneView } from '../../../present/renderers';
import { usePrefersReducedMotion } from '../../../present/stage';
import type { DeckSong } from '../../deck/deck-types';
import type { RunDeckViewModel } from '../use-run-deck';
import {
  baseThumbHeightPx,
  clampStripScale,
  maxStripScale,
  naturalStripHeightPx,
  readStripPrefs,
  STRIP_MIN_SCALE,
  thumbState,
  writeStripPrefs,
  type StripLayout,
  type StripPrefs,
  type ThumbState,
} from './strip-layout';
import { useWindowHeight } from './use-min-width';

const DRAG_THRESHOLD_PX = 5;
const SCALE_PER_PX = 1 / 120;
const SCALE_KEY_STEP = 0.05;

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function slideName(slide: CueSlide, index: number): string {
  if (slide.label) return slide.label;
  if (slide.media?.kind === 'video') return 'Video';
  if (slide.media?.kind === 'image') return 'Image';
  return `Slide ${index + 1}`;
}

export interface DeckSlideStripProps {
  deck: RunDeckViewModel;
  layout: StripLayout;
  /** Whether the size handle is offered (the compact layout only in landscape). */
  resizable: boolean;
  /** The height of the body the strip lives in; bounds the largest scale. */
  bodyHeightPx: number;
}

export function DeckSlideStrip({ deck, layout, resizable, bodyHeightPx }: DeckSlideStripProps) {
  const { derived } = deck;
  const slides = derived.currentSlides;
  const current = derived.current;
  const slideIndex = deck.deck.slideIndex;
  const windowHeight = useWindowHeight();
  const reducedMotion = usePrefersReducedMotion();
  const [prefs, setPrefs] = useState<StripPrefs>(() => readStripPrefs(storage()));
  const scroller = useRef<HTMLDivElement | null>(null);
  const sectionRow = useRef<HTMLDivElement | null>(null);
  const drag = useRef<{ x: number; left: number; moved: boolean } | null>(null);
  const suppressClick = useRef(false);
  const [grabbing, setGrabbing] = useState(false);

  const sections = current?.kind === 'song' ? buildSectionRail(slides) : [];
  const maxScale = maxStripScale(
    bodyHeightPx,
    naturalStripHeightPx(windowHeight, layout, sections.length > 0),
  );
  const scale = clampStripScale(prefs.scale, maxScale);
  const thumbHeight = scale * baseThumbHeightPx(windowHeight, layout);

  const update = (patch: Partial<StripPrefs>) =>
    setPrefs((old) => {
      const next = { ...old, ...patch };
      writeStripPrefs(storage(), next);
      return next;
    });
  const setScale = (value: number) => update({ scale: clampStripScale(value, maxScale) });

  const currentSection = sections.reduce<number>(
    (found, section, index) => (section.start <= slideIndex ? index : found),
    -1,
  );
  const behavior: ScrollBehavior = reducedMotion ? 'auto' : 'smooth';
  useEffect(() => {
    scroller.current
      ?.querySelector('[data-active-slide="true"]')
      ?.scrollIntoView?.({ block: 'nearest', inline: 'center', behavior });
    sectionRow.current
      ?.querySelector('[aria-current="true"]')
      ?.scrollIntoView?.({ block: 'nearest', inline: 'center', behavior });
  }, [slideIndex, deck.deck.songIndex, behavior]);

  // The thumbnails get the same handlers at every step, so a step re-renders only the
  // thumbnails whose state changed; the handlers read the deck as it is at the press.
  const latest = useRef(deck);
  useLayoutEffect(() => {
    latest.current = deck;
  });
  const pick = useCallback((index: number) => {
    if (suppressClick.current) {
      suppressClick.current = false;
      return;
    }
    latest.current.jump(latest.current.deck.songIndex, index);
  }, []);
  const editSlide = useCallback(
    (index: number) => latest.current.songEdits.editSlide.openAt(index),
    [],
  );
  const busy = deck.setlist.busy;

  if (slides.length === 0) return null;

  const onWheel = (event: WheelEvent<HTMLDivElement>) => {
    const element = event.currentTarget;
    if (element.scrollWidth <= element.clientWidth) return;
    const vertical = Math.abs(event.deltaY) > Math.abs(event.deltaX);
    if (!vertical && !(event.shiftKey && event.deltaY !== 0)) return;
    element.scrollLeft += event.deltaY;
  };
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    if ((event.target as Element).closest('[data-slot="edit-slide"]')) return;
    drag.current = { x: event.clientX, left: event.currentTarget.scrollLeft, moved: false };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const state = drag.current;
    if (state === null) return;
    const dx = event.clientX - state.x;
    if (!state.moved && Math.abs(dx) <= DRAG_THRESHOLD_PX) return;
    if (!state.moved) {
      state.moved = true;
      setGrabbing(true);
    }
    event.currentTarget.scrollLeft = state.left - dx;
  };
  const onPointerEnd = () => {
    if (drag.current?.moved) suppressClick.current = true;
    drag.current = null;
    setGrabbing(false);
  };

  return (
    <section aria-label="Slides" data-slot="slide-strip" className="flex flex-col">
      <div className="flex h-[18px] items-center gap-2 text-[11px] text-white/60">
        <button
          type="button"
          aria-expanded={prefs.visible}
          onClick={() => update({ visible: !prefs.visible })}
          className="hover:text-white"
        >
          {prefs.visible ? 'Hide slides' : 'Show slides'}
        </button>
        {resizable && prefs.visible && (
          <SizeHandle scale={scale} maxScale={maxScale} onScale={setScale} />
        )}
      </div>
      {prefs.visible && (
        <>
          {sections.length > 0 && (
            <div
              ref={sectionRow}
              role="group"
              aria-label="Sections"
              className="flex h-10 items-center gap-1.5 overflow-x-auto"
            >
              {sections.map((section, index) => (
                <button
                  key={`${section.start}-${section.label}`}
                  type="button"
                  aria-current={index === currentSection ? 'true' : undefined}
                  title={`${section.label} · starts at slide ${section.start + 1}`}
                  onClick={() => deck.jump(deck.deck.songIndex, section.start)}
                  className={cn(
                    'shrink-0 rounded-full border px-2.5 py-0.5 text-xs',
                    index === currentSection
                      ? 'border-emerald-400 bg-emerald-500/20 text-emerald-200'
                      : 'border-white/10 bg-white/5 text-white/80',
                  )}
                  style={{ borderLeftColor: SECTION_KINDS[section.type].color }}
                >
                  {section.label}
                </button>
              ))}
            </div>
          )}
          <div
            ref={scroller}
            data-slot="strip-scroller"
            onWheel={onWheel}
            onPointerDown={onPointerDown}
            onPointerMove={onPointerMove}
            onPointerUp={onPointerEnd}
            onPointerCancel={onPointerEnd}
            className={cn(
              'flex gap-2 overflow-x-auto',
              layout === 'wide' ? 'py-2.5' : 'py-1',
              grabbing ? 'cursor-grabbing' : 'cursor-default',
            )}
          >
            {slides.map((slide, index) => {
              const state = thumbState(index, slideIndex, derived.onAir, deck.transport.blackout);
              return (
                <div key={`${deck.deck.songIndex}-${slide.id}`} className="relative shrink-0">
                  <Thumbnail
                    slide={slide}
                    index={index}
                    state={state}
                    kind={current?.kind ?? null}
                    layout={layout}
                    heightPx={thumbHeight}
                    onPick={pick}
                  />
                  {current?.kind === 'song' && (
                    <EditSlideButton index={index} disabled={busy} onEdit={editSlide} />
                  )}
                </div>
              );
            })}
          </div>
        </>
      )}
    </section>
  );
}

function SizeHandle({
  scale,
  maxScale,
  onScale,
}: {
  scale: number;
  maxScale: number;
  onScale: (scale: number) => void;
}) {
  const start = useRef<{ y: number; scale: number } | null>(null);
  return (
    <div
      role="slider"
      tabIndex={0}
      aria-label="Slide thumbnail size"
      aria-valuemin={Math.round(STRIP_MIN_SCALE * 100)}
      aria-valuemax={Math.round(maxScale * 100)}
      aria-valuenow={Math.round(scale * 100)}
      aria-valuetext={`${Math.round(scale * 100)}%`}
      className="ml-auto h-3 w-16 cursor-ns-resize rounded bg-white/10 hover:bg-white/20"
      onPointerDown={(event) => {
        start.current = { y: event.clientY, scale };
        event.currentTarget.setPointerCapture?.(event.pointerId);
      }}
      onPointerMove={(event) => {
        if (start.current === null) return;
        onScale(start.current.scale + (start.current.y - event.clientY) * SCALE_PER_PX);
      }}
      onPointerUp={() => (start.current = null)}
      onPointerCancel={() => (start.current = null)}
      onDoubleClick={() => onScale(1)}
      onKeyDown={(event) => {
        const keys: Record<string, number> = {
          ArrowUp: scale + SCALE_KEY_STEP,
          ArrowDown: scale - SCALE_KEY_STEP,
          Home: STRIP_MIN_SCALE,
          End: maxScale,
        };
        const value = keys[event.key];
        if (value === undefined) return;
        event.preventDefault();
        onScale(value);
      }}
    />
  );
}

const Thumbnail = memo(function Thumbnail({
  slide,
  index,
  state,
  kind,
  layout,
  heightPx,
  onPick,
}: {
  slide: CueSlide;
  index: number;
  state: ThumbState;
  /** The kind of the entry the slide belongs to. */
  kind: DeckSong['kind'] | null;
  layout: StripLayout;
  heightPx: number;
  onPick: (index: number) => void;
}) {
  const active = state === 'current' || state === 'onair' || state === 'hold';
  const name = slideName(slide, index);
  const kindColor =
    kind === 'song' && slide.label
      ? SECTION_KINDS[sectionKindOf(slide.label)].color
      : 'transparent';
  const noMedia = kind !== null && kind !== 'song' && kind !== 'slides' && !slide.media;
  return (
    <button
      type="button"
      data-slot="strip-thumb"
      data-state={state}
      data-active-slide={active ? 'true' : undefined}
      aria-current={active ? 'true' : undefined}
      aria-label={`${index + 1} ${name}`}
      onClick={() => onPick(index)}
      className="flex shrink-0 flex-col gap-1 text-left"
      style={{ width: (heightPx * 16) / 9 }}
    >
      <span
        className={cn(
          'relative block w-full overflow-hidden rounded-md border-2 bg-black',
          state === 'onair' && 'border-emerald-400',
          state === 'hold' && 'border-amber-400',
          state === 'current' && 'border-white/70',
          state === 'next' && 'border-amber-400/50',
          state === 'idle' && 'border-white/10',
        )}
        style={{ height: heightPx }}
      >
        <span className="absolute inset-x-0 top-0 h-1" style={{ background: kindColor }} />
        {slide.scene ? (
          <SceneView scene={slide.scene} fit />
        ) : slide.media?.kind === 'image' ? (
          <img
            src={slide.media.src}
            alt=""
            draggable={false}
            className="h-full w-full object-cover"
          />
        ) : slide.media ? (
          <Video aria-hidden="true" className="m-auto mt-[20%] size-6 text-white/60" />
        ) : layout === 'wide' && slide.lines.length > 0 ? (
          <span className="block p-2 text-[11px] leading-snug text-white/85">
            {slide.lines.slice(0, 3).map((line, row) => (
              <span key={row} className="block truncate">
                {line}
              </span>
            ))}
          </span>
        ) : noMedia ? (
          <ImageIcon aria-hidden="true" className="m-auto mt-[20%] size-6 text-white/40" />
        ) : null}
        <span className="absolute right-1 bottom-1 flex gap-1">
          {state === 'hold' && <Badge tone="amber">BLACKOUT</Badge>}
          {state === 'next' && <Badge tone="amber">NEXT</Badge>}
          {noMedia && <Badge tone="neutral">No media</Badge>}
        </span>
      </span>
      <span className="flex gap-1 truncate text-[11px] text-white/70">
        <span className="font-semibold">{index + 1}</span>
        <span className="truncate">{name}</span>
      </span>
      {layout === 'compact' && slide.lines[0] !== undefined && (
        <span className="truncate text-[10px] text-white/50">{slide.lines[0]}</span>
      )}
    </button>
  );
});

/** Fixes a typo on one slide without leaving the deck. */
const EditSlideButton = memo(function EditSlideButton({
  index,
  disabled,
  onEdit,
}: {
  index: number;
  disabled: boolean;
  onEdit: (index: number) => void;
}) {
  const label = `Edit slide ${index + 1} lyrics`;
  return (
    <button
      type="button"
      data-slot="edit-slide"
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={() => onEdit(index)}
      className="absolute top-2 right-1.5 inline-flex size-6 items-center justify-center rounded bg-black/60 text-white/70 hover:bg-black/80 hover:text-white disabled:opacity-40"
    >
      <Pencil aria-hidden="true" className="size-3.5" />
    </button>
  );
});

function Badge({ tone, children }: { tone: 'amber' | 'neutral'; children: string }) {
  return (
    <span
      className={cn(
        'rounded px-1 text-[9px] font-bold',
        tone === 'amber' ? 'bg-amber-400 text-black' : 'bg-white/20 text-white',
      )}
    >
      {children}
    </span>
  );
}
