import '../../core/kit/fonts.css';
import '../../library/themes/backgrounds.css';
import '../stage/lyric-stage.css';
import './renderers.css';
import {
  SCRIPTURE_COMPACT_FACTOR,
  scriptureFontSizeCss,
  scriptureReferenceSizeCss,
  type ScriptureSize,
} from '../../library/bible/scripture-sizes';
import type { ReferencePosition } from '../../library/bible/bible-live';
import { themeBackgroundClass, themeLookStyleVars } from '../../library/themes/look-style';
import type { ThemeLook } from '../../library/themes/theme-look';
import { ParticleCanvas } from '../stage/effects/particle-canvas';
import { StageEffects } from '../stage/effects/stage-effects';
import { lyricTypeface } from '../stage/lyric-style';
import { usePrefersReducedMotion } from '../stage/use-prefers-reduced-motion';
import { useScriptureFit } from './scripture-fit';

export interface ScriptureStageProps {
  look: ThemeLook;
  scriptureSize: ScriptureSize;
  lines: readonly string[];
  referenceLine?: string | null;
  referencePosition?: ReferencePosition;
  credits?: string | null;
  translationLabel?: string | null;
  /** A change replays the entry transition of the text. */
  slideKey: string;
  className?: string;
  compactReference?: boolean;
}

function ReferenceLine({
  text,
  size,
  compact,
  position,
}: {
  text: string;
  size: ScriptureSize;
  compact: boolean;
  position: ReferencePosition;
}) {
  return (
    <p
      data-slot="scripture-reference"
      className={[
        'quarn-scripture-part quarn-scripture-ref',
        position === 'bottom' ? 'quarn-scripture-ref-bottom' : null,
        compact ? 'quarn-scripture-ref-compact' : null,
      ]
        .filter(Boolean)
        .join(' ')}
      style={{
        fontSize: scriptureReferenceSizeCss(size, compact ? SCRIPTURE_COMPACT_FACTOR : 1),
      }}
    >
      {text}
    </p>
  );
}

/** One scripture panel: the passage's lines in the look, with its reference and credits. */
export function ScriptureStage({
  look,
  scriptureSize,
  lines,
  referenceLine = null,
  referencePosition = 'top',
  credits = null,
  translationLabel = null,
  slideKey,
  className,
  compactReference = false,
}: ScriptureStageProps) {
  const reducedMotion = usePrefersReducedMotion();
  const text = lines.length > 0 ? lines.join('\n') : ' ';
  const fitKey = JSON.stringify([
    slideKey,
    text,
    scriptureSize,
    look.fontFamily,
    look.fontWeight,
    look.textCase,
    referenceLine,
    translationLabel,
  ]);
  const { areaRef, boxRef, scale } = useScriptureFit(lines.length > 0, fitKey);
  const reference = referenceLine ? (
    <ReferenceLine
      text={referenceLine}
      size={scriptureSize}
      compact={compactReference}
      position={referencePosition}
    />
  ) : null;

  return (
    <div
      data-slot="scripture-stage"
      className={[
        'quarn-stage quarn-scripture',
        themeBackgroundClass(look.background),
        `quarn-lyric-${look.transition}`,
        className,
      ]
        .filter(Boolean)
        .join(' ')}
      style={themeLookStyleVars(look)}
    >
      <StageEffects background={look.background} customColor={look.customColor} />
      <ParticleCanvas look={look} reducedMotion={reducedMotion} />
      {referencePosition === 'top' ? reference : null}
      {translationLabel ? (
        <p data-slot="scripture-label" className="quarn-scripture-part quarn-scripture-label">
          {translationLabel}
        </p>
      ) : null}
      <div
        ref={areaRef}
        data-slot="scripture-area"
        className="quarn-scripture-part quarn-scripture-area"
      >
        <div
          ref={boxRef}
          data-slot="scripture-box"
          className="quarn-scripture-box"
          style={{ transform: scale === 1 ? undefined : `scale(${scale})` }}
        >
          <p
            key={slideKey}
            data-slot="scripture-text"
            className="quarn-scripture-text"
            style={{ ...lyricTypeface(look), fontSize: scriptureFontSizeCss(scriptureSize) }}
          >
            {text}
          </p>
        </div>
      </div>
      {referencePosition === 'bottom' ? reference : null}
      {credits ? (
        <p data-slot="scripture-credits" className="quarn-scripture-part quarn-scripture-credits">
          {credits}
        </p>
      ) : null}
    </div>
  );
}
