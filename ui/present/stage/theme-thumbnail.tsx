import '../../core/kit/fonts.css';
import './lyric-stage.css';
import { themeLookStyleVars, themeBackgroundClass } from '../../library/themes/look-style';
import type { ThemeLook } from '../../library/themes/theme-look';
import { StageEffects } from './effects/stage-effects';
import { lyricTypeface } from './lyric-style';

export interface ThemeThumbnailProps {
  look: ThemeLook;
  word?: string;
  className?: string;
}

/** A look in miniature: its background and decorations behind one sample word. */
export function ThemeThumbnail({ look, word = 'Amazing', className }: ThemeThumbnailProps) {
  return (
    <div
      aria-hidden
      data-slot="theme-thumbnail"
      className={[
        'quarn-thumbnail quarn-stage-still',
        themeBackgroundClass(look.background),
        className,
      ]
        .filter(Boolean)
        .join(' ')}
      style={themeLookStyleVars(look)}
    >
      <StageEffects background={look.background} still />
      <span className="quarn-thumbnail-word" style={lyricTypeface(look)}>
        {word}
      </span>
    </div>
  );
}
