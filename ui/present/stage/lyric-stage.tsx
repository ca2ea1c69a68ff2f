import '../../core/kit/fonts.css';
import './lyric-stage.css';
import type { CSSProperties } from 'react';
import { staticEffect } from '../../library/themes/look-reader';
import { themeLookStyleVars } from '../../library/themes/look-style';
import type { ThemeEffect, ThemeLook } from '../../library/themes/theme-look';
import { ParticleCanvas } from './effects/particle-canvas';
import { StageEffects } from './effects/stage-effects';
import { karaokeTiming, type KaraokeTiming } from './karaoke';
import {
  labelClassName,
  lyricFont,
  lyricTextMode,
  lyricTypeface,
  stageClassNames,
} from './lyric-style';
import { usePrefersReducedMotion } from './use-prefers-reduced-motion';
import { useStageFit } from './use-stage-fit';

export interface LyricStageProps {
  look: ThemeLook;
  lines: readonly string[];
  label?: string | null;
  /** A change restarts the entry transition and the karaoke; the lines by default. */
  slideKey?: string;
  preview?: boolean;
  fluidType?: boolean;
  fill?: boolean;
  /** Drawn instead of the look's effect. */
  effect?: ThemeEffect | null;
  /** Beats per minute for karaoke; 90 by default. */
  tempo?: number | null;
  className?: string;
}

function KaraokeLines({ timing }: { timing: KaraokeTiming }) {
  const wordStyle = (delayMs: number) =>
    ({
      '--quarn-karaoke-ms': `${timing.revealMs}ms`,
      '--quarn-karaoke-delay': `${delayMs}ms`,
    }) as CSSProperties;
  return (
    <p className="quarn-lyric-lines quarn-karaoke">
      {timing.lines.map((line, lineIndex) => (
        <span key={lineIndex} className="quarn-karaoke-line" data-slot="karaoke-line">
          {line.words.length === 0
            ? line.text || '\u00a0'
            : line.words.map((word, wordIndex) => (
                <span key={wordIndex}>
                  {wordIndex > 0 ? ' ' : null}
                  <span className="quarn-karaoke-word">
                    {word.text}
                    <span
                      aria-hidden
                      className="quarn-karaoke-lit quarn-karaoke-crawl"
                      style={wordStyle(word.delayMs)}
                    >
                      {word.text}
                    </span>
                  </span>
                </span>
              ))}
        </span>
      ))}
    </p>
  );
}

/** One lyric slide on a stage, drawn in a look. */
export function LyricStage({
  look,
  lines,
  label = null,
  slideKey,
  preview = false,
  fluidType = false,
  fill = false,
  effect,
  tempo,
  className,
}: LyricStageProps) {
  const reducedMotion = usePrefersReducedMotion();
  const kind = { preview, fluidType, fill };
  const mode = lyricTextMode(kind);
  const font = lyricFont(look, mode);
  const key = slideKey ?? lines.join('\n');
  const fitKey = JSON.stringify([
    lines,
    look.fontSize,
    look.customFontPx,
    look.fontFamily,
    look.fontWeight,
    look.textCase,
    label,
  ]);
  // A stage that fills its window is what the audience sees: it fits like the previews,
  // so a large look never pushes a line or the label past the window's edge.
  const { stageRef, contentRef, scale } = useStageFit(mode === 'fluid' || fill, fitKey);

  const drawnEffect = staticEffect(effect ?? look.effect ?? 'none');
  const timing = karaokeTiming(lines, tempo);
  const karaoke = drawnEffect === 'karaoke' && !reducedMotion && timing.wordCount > 0;

  // Only a stage that fills its window moves; the others show the same look standing.
  const still = !fill;
  const stageClass = [stageClassNames(look, kind), still ? 'quarn-stage-still' : null, className]
    .filter(Boolean)
    .join(' ');
  const blockClass = ['quarn-lyric', `quarn-lyric-${look.transition}`, font.className]
    .filter(Boolean)
    .join(' ');

  return (
    <div
      ref={stageRef}
      data-slot="lyric-stage"
      className={stageClass}
      style={themeLookStyleVars(look)}
    >
      <StageEffects
        background={look.background}
        customColor={look.customColor}
        still={still}
        slideKey={key}
      />
      <ParticleCanvas look={look} reducedMotion={reducedMotion} />
      <div
        key={key}
        ref={contentRef}
        data-slot="lyric-block"
        className={blockClass}
        style={{
          ...lyricTypeface(look),
          fontSize: font.fontSize,
          transform: scale === 1 ? undefined : `scale(${scale})`,
        }}
      >
        <div className="quarn-lyric-inner">
          {label ? <p className={labelClassName(kind)}>{label}</p> : null}
          {karaoke ? (
            <KaraokeLines timing={timing} />
          ) : (
            <p className="quarn-lyric-lines">{lines.join('\n')}</p>
          )}
        </div>
      </div>
    </div>
  );
}
