import './renderers.css';
import { Fragment } from 'react';
import type { BibleLive } from '../../library/bible/bible-live';
import {
  SCRIPTURE_COMPACT_FACTOR,
  scriptureReferenceSizeCss,
} from '../../library/bible/scripture-sizes';
import type { ThemeLook } from '../../library/themes/theme-look';
import { bibleLiveLayout, liveScriptureLook } from './bible-live-panels';
import { ScriptureStage } from './scripture-stage';

export interface BibleLiveStageProps {
  live: BibleLive;
  look: ThemeLook;
  className?: string;
  compactReference?: boolean;
}

/** A live Bible passage: one panel, side-by-side translations, or two stacked ones. */
export function BibleLiveStage({
  live,
  look,
  className,
  compactReference = false,
}: BibleLiveStageProps) {
  const drawnLook = liveScriptureLook(live, look);
  const layout = bibleLiveLayout(live);

  if (layout.kind === 'dual') {
    const [main, second] = layout.rows;
    return (
      <div
        data-slot="bible-live-stage"
        data-layout="dual"
        className={['quarn-bible-live quarn-bible-dual', className].filter(Boolean).join(' ')}
      >
        {layout.referenceLine ? (
          <p
            data-slot="bible-dual-reference"
            className={[
              'quarn-bible-dual-ref',
              compactReference ? 'quarn-scripture-ref-compact' : null,
            ]
              .filter(Boolean)
              .join(' ')}
            style={{
              fontSize: scriptureReferenceSizeCss(
                layout.scriptureSize,
                compactReference ? SCRIPTURE_COMPACT_FACTOR : 1,
              ),
            }}
          >
            {layout.referenceLine}
          </p>
        ) : null}
        {[main, second].map((row, index) => (
          <Fragment key={row.key}>
            {index > 0 ? <div aria-hidden className="quarn-bible-divider-h" /> : null}
            <div className="quarn-bible-dual-row" data-translation={row.translation}>
              <ScriptureStage
                look={drawnLook}
                scriptureSize={row.scriptureSize}
                lines={row.lines}
                translationLabel={row.translationLabel}
                credits={row.credits}
                slideKey={row.key}
                compactReference={compactReference}
              />
            </div>
          </Fragment>
        ))}
      </div>
    );
  }

  return (
    <div
      data-slot="bible-live-stage"
      data-layout="columns"
      className={['quarn-bible-live quarn-bible-columns', className].filter(Boolean).join(' ')}
    >
      {layout.columns.map((column, index) => (
        <Fragment key={column.key}>
          {index > 0 ? <div aria-hidden className="quarn-bible-divider-v" /> : null}
          <div className="quarn-bible-column" data-translation={column.translation}>
            <ScriptureStage
              look={drawnLook}
              scriptureSize={column.scriptureSize}
              lines={column.lines}
              referenceLine={column.referenceLine}
              referencePosition={layout.referencePosition}
              credits={column.credits}
              slideKey={column.key}
              compactReference={compactReference}
            />
          </div>
        </Fragment>
      ))}
    </div>
  );
}
