// One theme of the themes page: a 16:9 stage preview of its look and its title.
import { Link } from '@tanstack/react-router';
import { SAMPLE_LYRIC_SLIDES } from '../../../core/kit';
import { LyricStage } from '../../../present/stage/lyric-stage';
import { themeLookFromRecord, withStaticEffect } from '../look-reader';
import type { ThemeRecord } from '../theme-look';
import { PREVIEW_TEMPO } from './theme-preview';

export function ThemeCard({ theme }: { theme: ThemeRecord }) {
  const sample = SAMPLE_LYRIC_SLIDES[0]!;
  return (
    <li>
      <Link
        to="/app/themes/$themeId"
        params={{ themeId: theme.id }}
        aria-label={theme.title}
        className="flex flex-col gap-2 rounded-lg border bg-card p-2 transition-colors outline-none hover:border-white/25 focus-visible:ring-[3px] focus-visible:ring-ring/50"
      >
        <LyricStage
          look={withStaticEffect(themeLookFromRecord(theme))}
          lines={sample.lines}
          label={sample.label}
          tempo={PREVIEW_TEMPO}
          fluidType
          className="rounded-md"
        />
        <span className="truncate px-1 text-sm font-medium">{theme.title}</span>
      </Link>
    </li>
  );
}
