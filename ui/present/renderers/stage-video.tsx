import './renderers.css';

export interface StageVideoProps {
  src: string;
  muted?: boolean;
  controls?: boolean;
  className?: string;
}

/**
 * The seam where the media player goes: until it lands, a stage that shows a video
 * draws a plain looping video element with the given source, muted and without
 * controls unless asked, and reports no clock.
 */
export function StageVideo({ src, muted = true, controls = false, className }: StageVideoProps) {
  return (
    <video
      data-slot="stage-video"
      className={['quarn-next-media', className].filter(Boolean).join(' ')}
      src={src}
      muted={muted}
      controls={controls}
      autoPlay
      loop
      playsInline
    />
  );
}
