import './stage-effects.css';
import type { ThemeBackground } from '../../../library/themes/theme-look';

const LAYERS = ['orb-a', 'orb-b', 'orb-c', 'leak', 'veil', 'grain'] as const;

/** The background's decorative layers: orbs, light leak, vignette and film grain. */
export function StageEffects({ background }: { background: ThemeBackground }) {
  return (
    <div aria-hidden data-slot="stage-effects" className={`quarn-fx quarn-fx-${background}`}>
      {LAYERS.map((layer) => (
        <div key={layer} className={`quarn-fx-${layer}`} />
      ))}
    </div>
  );
}
