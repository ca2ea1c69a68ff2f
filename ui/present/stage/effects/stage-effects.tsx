import './stage-effects.css';
import type { ThemeBackground } from '../../../library/themes/theme-look';

const LAYERS = ['orb-a', 'orb-b', 'orb-c', 'leak', 'veil', 'grain'] as const;

/**
 * The background's decorative layers: orbs, light leak, vignette and film grain. A still
 * set draws the same layers without their motion: only the stage that fills a window
 * moves, so a deck card or a thumbnail never keeps the compositor busy for the screen
 * that the audience watches.
 */
export function StageEffects({
  background,
  still = false,
}: {
  background: ThemeBackground;
  still?: boolean;
}) {
  const className = `quarn-fx quarn-fx-${background}${still ? ' quarn-fx-still' : ''}`;
  return (
    <div aria-hidden data-slot="stage-effects" className={className}>
      {LAYERS.map((layer) => (
        <div key={layer} className={`quarn-fx-${layer}`} />
      ))}
    </div>
  );
}
