import './renderers.css';
import type { ReactNode } from 'react';

export interface StageFrameProps {
  className?: string;
  children?: ReactNode;
}

/**
 * A 16:9 stage as large as its container allows, centred. The inner box is a size
 * container, so text sized in stage units follows the stage, not the window.
 */
export function StageFrame({ className, children }: StageFrameProps) {
  return (
    <div
      data-slot="stage-frame"
      className={['quarn-stage-frame', className].filter(Boolean).join(' ')}
    >
      <div data-slot="stage-frame-inner" className="quarn-stage-frame-inner">
        {children}
      </div>
    </div>
  );
}
