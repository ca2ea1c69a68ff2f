// The texts of one row of the programs list, apart from its date badge.
import type { ProgramPacing } from '../../library/look-override/pacing';
import type { ProgramSummary } from '../repository/program-records';

export const PACING_HINT = 'Estimate from lyric slides at set tempos; media is not timed';

export function programHasEntries(summary: ProgramSummary): boolean {
  return summary.songCount + summary.mediaCount > 0;
}

/** "3 songs • 1 media", or "Empty setlist" when nothing is in it. */
export function programCountsText(summary: ProgramSummary): string {
  const parts: string[] = [];
  if (summary.songCount > 0)
    parts.push(`${summary.songCount}${summary.songCount === 1 ? ' song' : ' songs'}`);
  if (summary.mediaCount > 0) parts.push(`${summary.mediaCount} media`);
  return parts.length === 0 ? 'Empty setlist' : parts.join(' • ');
}

/** "About 12 min · 2 no tempo"; null when the program has no lyric slide to time. */
export function programPacingText(pacing: ProgramPacing | undefined): string | null {
  if (pacing === undefined || pacing.slides <= 0) return null;
  const base = `About ${pacing.minutes} min`;
  return pacing.timeless > 0 ? `${base} · ${pacing.timeless} no tempo` : base;
}
