import '../../core/kit/fonts.css';
import '../../library/themes/backgrounds.css';
import '../stage/lyric-stage.css';
import './renderers.css';
import type { CSSProperties, ReactNode } from 'react';
import type {
  SceneBackground,
  SceneElement,
  SceneImageElement,
  SceneTextElement,
  SlideScene,
} from '../../library/slides/scene-types';
import { DEFAULT_CUSTOM_COLOR } from '../../library/themes/theme-look';
import { StageEffects } from '../stage/effects/stage-effects';
import { ImagePlaceholder } from './image-placeholder';
import {
  sceneElementBox,
  sceneTextBoxClass,
  sceneTextBoxStyle,
  sceneTextClass,
  sceneTextStyle,
} from './scene-style';

export interface SceneViewProps {
  scene: SlideScene;
  /** Keep the whole 16:9 frame inside the parent instead of filling its width. */
  fit?: boolean;
  /** Fade the elements in whenever a new scene arrives, and move the background's decorations. */
  animate?: boolean;
  className?: string;
  /** Drawn last, above the elements (the editor's handles, an overlay layer). */
  children?: ReactNode;
}

function SceneBackgroundLayer({
  background,
  still,
}: {
  background: SceneBackground;
  still: boolean;
}) {
  if (background.type === 'color')
    return (
      <div
        data-slot="scene-background"
        className="quarn-scene-layer"
        style={{ backgroundColor: background.color }}
      />
    );
  if (background.type === 'image')
    return (
      <div data-slot="scene-background" className="quarn-scene-layer quarn-scene-dim">
        {background.image.src ? (
          <img
            src={background.image.src}
            alt=""
            draggable={false}
            className={`quarn-scene-image quarn-fit-${background.fit}`}
          />
        ) : (
          <ImagePlaceholder />
        )}
        {background.dim > 0 ? (
          <div
            data-slot="scene-dim"
            className="quarn-scene-layer quarn-scene-dim"
            style={{ opacity: background.dim / 100 }}
          />
        ) : null}
      </div>
    );
  const style =
    background.background === 'custom'
      ? ({ '--quarn-custom': background.customColor ?? DEFAULT_CUSTOM_COLOR } as CSSProperties)
      : undefined;
  return (
    <div
      data-slot="scene-background"
      className={`quarn-scene-layer quarn-stage quarn-bg-${background.background}`}
      style={style}
    >
      <StageEffects
        background={background.background}
        customColor={background.customColor ?? null}
        still={still}
      />
    </div>
  );
}

function SceneImage({ element }: { element: SceneImageElement }) {
  if (!element.image.src) return <ImagePlaceholder />;
  return (
    <img
      src={element.image.src}
      alt=""
      draggable={false}
      className={`quarn-scene-image quarn-fit-${element.fit}`}
      style={element.opacity !== undefined ? { opacity: element.opacity / 100 } : undefined}
    />
  );
}

function SceneText({ element }: { element: SceneTextElement }) {
  return (
    <div className={sceneTextBoxClass(element)} style={sceneTextBoxStyle(element)}>
      <p className={sceneTextClass(element)} style={sceneTextStyle(element)}>
        {element.text}
      </p>
    </div>
  );
}

function SceneElementView({ element }: { element: SceneElement }) {
  return (
    <div
      data-slot="scene-element"
      data-element-id={element.id}
      data-kind={element.type}
      style={sceneElementBox(element)}
    >
      {element.type === 'text' ? <SceneText element={element} /> : <SceneImage element={element} />}
    </div>
  );
}

/** One custom slide: its background, then its elements in list order (the last in front). */
export function SceneView({
  scene,
  fit = false,
  animate = false,
  className,
  children,
}: SceneViewProps) {
  const frame = (
    <div
      data-slot="scene-view"
      className={['quarn-scene', fit ? 'quarn-scene-fit' : className].filter(Boolean).join(' ')}
    >
      <SceneBackgroundLayer background={scene.background} still={!animate} />
      <div
        // A new scene is a new layer, so its fade plays again.
        key={scene.id}
        data-slot="scene-elements"
        className={['quarn-scene-elements', animate ? 'quarn-scene-animate' : null]
          .filter(Boolean)
          .join(' ')}
      >
        {scene.elements.map((element) => (
          <SceneElementView key={element.id} element={element} />
        ))}
      </div>
      {children}
    </div>
  );
  if (!fit) return frame;
  return (
    <div
      data-slot="scene-fit"
      className={['quarn-scene-fit-wrap', className].filter(Boolean).join(' ')}
    >
      {frame}
    </div>
  );
}
