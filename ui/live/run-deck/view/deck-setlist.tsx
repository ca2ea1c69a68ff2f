// The setlist column: every entry of the program, the playing one marked; a
// row jumps to the first slide of its entry.
import { cn } from '../../../core/kit';
import type { RunDeckController } from '../use-run-deck';

export function setlistCountText(deck: RunDeckController): string {
  const n = deck.entries.length;
  const count = n === 1 ? '1 item' : `${n} items`;
  return n === 0 ? count : `${count} · ${deck.deck.songIndex + 1} of ${n} playing`;
}

export function DeckSetlist({
  deck,
  onJumped,
}: {
  deck: RunDeckController;
  /** Called after a row's jump, so a sheet holding the list can close. */
  onJumped?: () => void;
}) {
  return (
    <section aria-label="Setlist" className="flex min-h-0 flex-col gap-2 p-3">
      <header className="flex items-baseline justify-between gap-2">
        <h2 className="text-sm font-semibold text-white">Setlist</h2>
        <span data-slot="setlist-count" className="text-xs text-white/60">
          {setlistCountText(deck)}
        </span>
      </header>
      {deck.editError !== '' && (
        <p role="alert" className="text-xs text-red-300">
          {deck.editError}
        </p>
      )}
      {deck.empty ? (
        <p className="text-sm text-white/60">
          Add a song or media from the library, or open the setlist builder.
        </p>
      ) : (
        <ol className="flex flex-col gap-1 overflow-y-auto">
          {deck.entries.map((item, index) => {
            const playing = index === deck.deck.songIndex;
            return (
              <li key={item.entryId}>
                <button
                  type="button"
                  aria-current={playing ? 'true' : undefined}
                  onClick={() => {
                    deck.jump(index, 0);
                    onJumped?.();
                  }}
                  className={cn(
                    'flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm',
                    playing
                      ? 'bg-emerald-500/15 text-emerald-100'
                      : 'text-white/85 hover:bg-white/5',
                  )}
                >
                  <span className="w-5 text-right text-xs text-white/50">{index + 1}</span>
                  <span className="min-w-0 flex-1 truncate">{item.song.title}</span>
                  <span className="text-[10px] text-white/40 uppercase">{item.song.kind}</span>
                </button>
              </li>
            );
          })}
        </ol>
      )}
    </section>
  );
}
