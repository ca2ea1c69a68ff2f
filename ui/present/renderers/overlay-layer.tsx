import '../../core/kit/fonts.css';
import './renderers.css';
import { useLayoutEffect, useRef, type PointerEvent, type ReactNode } from 'react';
import type { ImageOverlay, OverlayItem, OverlaySet, TextOverlay } from '../overlays/overlay-model';
import type { ThemeLook } from '../../library/themes/theme-look';
import { usePrefersReducedMotion } from '../stage/use-prefers-reduced-motion';
import {
  overlayBoxLabel,
  overlayItemBox,
  overlayItemsToDraw,
  overlayPlateStyle,
  overlayTextInnerStyle,
  overlayTextStyle,
  type OverlayMode,
} from './overlay-style';
import { StageFrame } from './stage-frame';
import { YouTubeOverlayPlayer, type YouTubeRender } from './youtube-overlay-player';

/** A box in percent of the stage. */
export interface OverlayBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The overlay editor's hold on the layer: which item is selected, and presses on items. */
export interface OverlayInteraction {
  selectedId: string | null;
  onSelect: (id: string) => void;
  /** A press on an unlocked item, with the box it has on the stage right now. */
  onDragStart: (id: string, box: OverlayBox, event: PointerEvent<HTMLDivElement>) => void;
}

export interface YouTubePlayback {
  render: YouTubeRender;
  forceMute: boolean;
  autoplay: boolean;
}

export interface OverlayLayerProps {
  set: OverlaySet | null | undefined;
  look: ThemeLook;
  blackout?: boolean;
  mode: OverlayMode;
  className?: string;
  /** Each new key fades the layer in again (the output passes the set's revision). */
  fadeKey?: string | number;
  /** Draw straight over the container instead of inside a 16:9 frame of its own. */
  embedded?: boolean;
  interactive?: OverlayInteraction | null;
  youtube?: YouTubePlayback;
  showWhenHidden?: boolean;
}

export const OVERLAY_FADE_MS = 150;

/** What the layer does with a YouTube item when the caller does not say. */
export function defaultYouTubePlayback(mode: OverlayMode): YouTubePlayback {
  return mode === 'live'
    ? { render: 'frame', forceMute: true, autoplay: true }
    : { render: 'poster', forceMute: true, autoplay: false };
}

/** Hides the layer, then shows it again on the next frame with a short fade. */
function useFadeIn(fadeKey: string | number | undefined, reducedMotion: boolean) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const view = element.ownerDocument.defaultView ?? window;
    element.style.transition = 'none';
    element.style.opacity = '0';
    const frame = view.requestAnimationFrame(() => {
      element.style.transition = reducedMotion ? 'none' : `opacity ${OVERLAY_FADE_MS}ms ease-out`;
      element.style.opacity = '1';
    });
    return () => {
      view.cancelAnimationFrame(frame);
      element.style.opacity = '1';
    };
  }, [fadeKey, reducedMotion]);
  return ref;
}

function boxOnStage(element: HTMLElement, item: OverlayItem): OverlayBox {
  const stage = element.offsetParent as HTMLElement | null;
  if (!stage || stage.clientWidth === 0 || stage.clientHeight === 0)
    return { x: item.x, y: item.y, w: item.w, h: item.h };
  // Offsets ignore the item's turn, so the box is the one the editor placed.
  return {
    x: (element.offsetLeft / stage.clientWidth) * 100,
    y: (element.offsetTop / stage.clientHeight) * 100,
    w: (element.offsetWidth / stage.clientWidth) * 100,
    h: (element.offsetHeight / stage.clientHeight) * 100,
  };
}

function TextItem({ item, look, mode }: { item: TextOverlay; look: ThemeLook; mode: OverlayMode }) {
  return (
    <div className="quarn-overlay-text-inner" style={overlayTextInnerStyle(item, look)}>
      <p className="quarn-overlay-text" style={overlayTextStyle(item, mode)}>
        {item.text}
      </p>
    </div>
  );
}

function ImageItem({ item }: { item: ImageOverlay }) {
  return (
    <img
      src={item.image.src}
      alt=""
      decoding="async"
      draggable={false}
      className={`quarn-overlay-image quarn-fit-${item.image.fit === 'cover' ? 'cover' : 'contain'}`}
      style={{ opacity: item.opacity / 100 }}
    />
  );
}

interface ItemViewProps {
  item: OverlayItem;
  look: ThemeLook;
  mode: OverlayMode;
  interactive: OverlayInteraction | null;
  youtube: YouTubePlayback;
}

function OverlayItemView({ item, look, mode, interactive, youtube }: ItemViewProps) {
  const pointer =
    (interactive !== null || (item.type === 'youtube' && mode === 'live')) &&
    !(item.type === 'image' && mode === 'thumb');
  const selected = interactive !== null && interactive.selectedId === item.id;
  const onPointerDown =
    interactive !== null && !item.locked
      ? (event: PointerEvent<HTMLDivElement>) => {
          interactive.onSelect(item.id);
          interactive.onDragStart(item.id, boxOnStage(event.currentTarget, item), event);
        }
      : undefined;

  let content: ReactNode;
  if (item.type === 'text') content = <TextItem item={item} look={look} mode={mode} />;
  else if (item.type === 'image') content = <ImageItem item={item} />;
  else
    content = (
      <YouTubeOverlayPlayer
        item={item}
        render={youtube.render}
        autoplay={youtube.autoplay}
        soundOn={youtube.render === 'frame' && !youtube.forceMute && !item.muted}
      />
    );

  return (
    <div
      data-slot="overlay-item"
      data-item-id={item.id}
      data-kind={item.type}
      className={[
        'quarn-overlay-item',
        pointer ? 'quarn-overlay-pointer' : null,
        selected ? 'quarn-overlay-selected' : null,
      ]
        .filter(Boolean)
        .join(' ')}
      style={{ ...overlayItemBox(item), ...(item.type === 'text' ? overlayPlateStyle(item) : {}) }}
      onPointerDown={onPointerDown}
    >
      {content}
      {selected ? (
        <span
          data-slot="overlay-box-label"
          className={`quarn-overlay-box-label ${
            item.y > 10 ? 'quarn-overlay-box-label-above' : 'quarn-overlay-box-label-below'
          }`}
        >
          {overlayBoxLabel(item)}
        </span>
      ) : null}
    </div>
  );
}

/** The operator's overlay set over a stage; draws nothing when there is nothing to show. */
export function OverlayLayer({
  set,
  look,
  blackout = false,
  mode,
  className,
  fadeKey,
  embedded = false,
  interactive = null,
  youtube,
  showWhenHidden = false,
}: OverlayLayerProps) {
  const reducedMotion = usePrefersReducedMotion();
  const items = overlayItemsToDraw(set, { blackout, showWhenHidden });
  const fadeRef = useFadeIn(items.length > 0 ? fadeKey : undefined, reducedMotion);
  if (items.length === 0) return null;

  const playback = youtube ?? defaultYouTubePlayback(mode);
  const drawn = items.map((item) => (
    <OverlayItemView
      key={item.id}
      item={item}
      look={look}
      mode={mode}
      interactive={interactive}
      youtube={playback}
    />
  ));
  return (
    <div
      ref={fadeRef}
      data-slot="overlay-layer"
      data-mode={mode}
      aria-hidden={mode === 'live' ? undefined : true}
      className={['quarn-overlay-layer', className].filter(Boolean).join(' ')}
    >
      {embedded ? drawn : <StageFrame>{drawn}</StageFrame>}
    </div>
  );
}
