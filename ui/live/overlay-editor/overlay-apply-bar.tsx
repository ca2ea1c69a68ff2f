// The bar under the stage while editing: how far the draft is from the
// screens, and the buttons that change the screens.
import { Button } from '../../core/kit';
import type { OverlayEditor } from './use-overlay-editor';

function changes(n: number): string {
  return `${n} unapplied change${n === 1 ? '' : 's'}`;
}

export const YOUTUBE_LINK_HINT = 'Paste a YouTube link before applying.';

/** The sentence beside the pending count. */
export function overlayApplyStatus(state: {
  pending: number;
  hidden: boolean;
  youTubeMissing: boolean;
}): string {
  const { pending, hidden, youTubeMissing } = state;
  if (youTubeMissing) return YOUTUBE_LINK_HINT;
  if (hidden && pending > 0) return `Hidden on screens · ${changes(pending)}`;
  if (hidden) return 'Hidden on screens';
  if (pending === 0) return 'Draft matches screens';
  return `${changes(pending)}. Screens unchanged until you apply.`;
}

export function applyButtonLabel(pending: number): string {
  return `Apply ${pending} change${pending === 1 ? '' : 's'}`;
}

export function OverlayApplyBar({ editor }: { editor: OverlayEditor }) {
  if (!editor.canEdit) return null;
  const { pending, applied, youTubeMissing, applyPending } = editor;
  return (
    <div
      data-slot="overlay-apply-bar"
      className="flex flex-wrap items-center gap-3 rounded-lg border border-border bg-card px-3 py-2 text-sm"
    >
      <span
        data-slot="overlay-pending-count"
        className="flex size-7 shrink-0 items-center justify-center rounded-full bg-muted font-semibold tabular-nums"
      >
        {pending}
      </span>
      <span data-slot="overlay-apply-status" className="min-w-0 flex-1 text-muted-foreground">
        {overlayApplyStatus({ pending, hidden: applied.hidden, youTubeMissing })}
      </span>
      {editor.applyError ? (
        <span role="alert" className="w-full text-destructive">
          {editor.applyError}
        </span>
      ) : null}
      <Button type="button" variant="ghost" size="sm" onClick={editor.revert}>
        Revert
      </Button>
      <Button type="button" variant="ghost" size="sm" onClick={() => editor.setClearOpen(true)}>
        Clear all
      </Button>
      <Button
        type="button"
        variant="outline"
        size="sm"
        disabled={applyPending}
        className={applied.hidden ? 'border-amber-500 text-amber-400' : undefined}
        onClick={() => void editor.toggleHideLive()}
      >
        {applied.hidden ? 'Show on screens' : 'Hide on screens'}
      </Button>
      <Button
        type="button"
        size="sm"
        disabled={pending === 0 || applyPending || youTubeMissing}
        onClick={() => void editor.apply()}
      >
        {applyButtonLabel(pending)}
      </Button>
    </div>
  );
}
