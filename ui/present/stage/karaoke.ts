// Karaoke timing: the words of a slide light one after another, one beat each, from
// the moment the slide is shown. The browser runs one CSS animation per word; these
// numbers are all it needs (a duration and a delay per word), so no script timer runs.

export const DEFAULT_TEMPO = 90;

export interface KaraokeWord {
  text: string;
  /** When the word starts lighting, from the moment the slide is shown. */
  delayMs: number;
}

export interface KaraokeLine {
  /** The line as written; shown as it stands when it has no words. */
  text: string;
  words: KaraokeWord[];
}

export interface KaraokeTiming {
  msPerWord: number;
  /** Length of one word's reveal; never below 1 ms. */
  revealMs: number;
  wordCount: number;
  lines: KaraokeLine[];
}

/** The given tempo when it is a usable number of beats per minute, else 90. */
export function stageTempo(tempo: number | null | undefined): number {
  return typeof tempo === 'number' && Number.isFinite(tempo) && tempo > 0 ? tempo : DEFAULT_TEMPO;
}

/** The pieces of a line between runs of white space. */
export function lineWords(line: string): string[] {
  return line.split(/\s+/).filter((piece) => piece.length > 0);
}

export function karaokeTiming(lines: readonly string[], tempo?: number | null): KaraokeTiming {
  const msPerWord = 60000 / stageTempo(tempo);
  let position = 0;
  const timed = lines.map((text) => ({
    text,
    words: lineWords(text).map((word) => ({ text: word, delayMs: position++ * msPerWord })),
  }));
  return { msPerWord, revealMs: Math.max(msPerWord, 1), wordCount: position, lines: timed };
}
