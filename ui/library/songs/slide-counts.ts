// Each song's lyric slide count, stored beside its lyrics (`songs.lyric_slides`) so
// the lists that show counts or running times read no lyrics. The count is the one
// the run deck's own splitting gives, so only the page can make it: the song
// repository and the web library store it with every lyrics they write; a song
// without one (written before the column, or by a writer that stores lyrics alone,
// such as a sync pull, which the column's trigger marks) is counted here.
import type { DesktopDatabase } from '../../core/db';
import { textOf } from '../../core/db/repository-context';
import { countLyricSlides } from '../lyrics/slide-split';

import { FILL_BATCH, FIRST_ROW, UNCOUNTED_SONGS_SQL } from './slide-count-columns';

export { slideCountColumns } from './slide-count-columns';

/** A song's lyric slides: the stored count, else its lyrics counted now. */
export function slideCountOf(stored: unknown, uncountedLyrics: unknown): number {
  return typeof stored === 'number' ? stored : countLyricSlides(textOf(uncountedLyrics));
}

/** The lyric slides of a row read with `slideCountColumns`. */
export function storedSlideCount(row: Record<string, unknown>): number {
  return slideCountOf(row.lyric_slides, row.uncounted_lyrics);
}

// Lyrics stored per statement, so no statement nears the bridge's frame limit.
const FILL_BATCH_CHARS = 1_000_000;

/**
 * Counts and stores the slides of every song that has no count. A song whose lyrics
 * change between the read and the write keeps no count (the write names the lyrics
 * it counted), so a count never stands for other lyrics. One statement when every
 * song is counted.
 */
export async function fillMissingSlideCounts(db: DesktopDatabase): Promise<void> {
  let after = FIRST_ROW;
  for (;;) {
    const rows = await db.select(UNCOUNTED_SONGS_SQL, [after]);
    if (rows.length === 0) return;
    let batch: { id: string; lyrics: string; slides: number }[] = [];
    let chars = 0;
    const store = async () => {
      if (batch.length === 0) return;
      await db.execute(
        `UPDATE songs SET lyric_slides = counted.value ->> 'slides'
         FROM json_each($1) AS counted
         WHERE songs.id = counted.value ->> 'id' AND songs.lyric_slides IS NULL
           AND songs.lyrics = counted.value ->> 'lyrics'`,
        [JSON.stringify(batch)],
      );
      batch = [];
      chars = 0;
    };
    for (const row of rows) {
      const lyrics = textOf(row.lyrics);
      if (chars + lyrics.length > FILL_BATCH_CHARS) await store();
      batch.push({ id: textOf(row.id), lyrics, slides: countLyricSlides(lyrics) });
      chars += lyrics.length;
    }
    await store();
    if (rows.length < FILL_BATCH) return;
    after = Number(rows[rows.length - 1]!.row);
  }
}
