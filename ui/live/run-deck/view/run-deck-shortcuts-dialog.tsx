// The list of the deck's keys, opened with "?" or the header's button.
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
} from '../../../core/kit';
import { SHORTCUT_LIST_ATTR } from '../../../core/hotkeys/key-holder';
import { RUN_DECK_SHORTCUTS } from './run-deck-shortcuts';

export function RunDeckShortcutsDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* The one dialog that lets "?" reach the deck, which closes it again. */}
      <DialogContent {...{ [SHORTCUT_LIST_ATTR]: '' }}>
        <DialogHeader>
          <DialogTitle>Keyboard shortcuts</DialogTitle>
          <DialogDescription>
            Work anywhere on the deck except while you are typing or a panel is open.
          </DialogDescription>
        </DialogHeader>
        <dl className="grid grid-cols-[auto_1fr] items-center gap-x-4 gap-y-2 text-sm">
          {RUN_DECK_SHORTCUTS.map((row) => (
            <div key={row.text} className="contents">
              <dt className="flex gap-1">
                {row.keys.map((key) => (
                  <kbd
                    key={key}
                    className="min-w-7 rounded border border-white/20 bg-white/10 px-1.5 py-0.5 text-center font-mono text-xs"
                  >
                    {key}
                  </kbd>
                ))}
              </dt>
              <dd>{row.text}</dd>
            </div>
          ))}
        </dl>
      </DialogContent>
    </Dialog>
  );
}
