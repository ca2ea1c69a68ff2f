// Select mode's bar: select all visible, the count, tag or untag the
// selection, remove it, and leave select mode.
import { Button, Checkbox } from '../../core/kit';
import { hiddenSelectedNote } from './builder-model';

export function BulkSelectionBar({
  visibleCount,
  selectedCount,
  removableCount,
  hiddenSelectedCount,
  disabled = false,
  onToggleAll,
  onTag,
  onClearTags,
  onRemove,
  onDone,
}: {
  visibleCount: number;
  selectedCount: number;
  /** Selected entries that are shown: only those are removed. */
  removableCount: number;
  hiddenSelectedCount: number;
  disabled?: boolean;
  onToggleAll: () => void;
  onTag: () => void;
  onClearTags: () => void;
  onRemove: () => void;
  onDone: () => void;
}) {
  const allVisible = visibleCount > 0 && removableCount === visibleCount;
  const checked = allVisible ? true : removableCount > 0 ? 'indeterminate' : false;
  return (
    <div
      role="group"
      aria-label="Selection"
      className="flex flex-col gap-2 rounded-lg border bg-card p-3 text-sm"
    >
      <div className="flex flex-wrap items-center gap-2">
        <Checkbox
          aria-label="Select all visible entries"
          checked={checked}
          disabled={disabled}
          onCheckedChange={onToggleAll}
        />
        <span>
          {selectedCount} selected
          {!allVisible && (
            <>
              {' · '}
              <button type="button" className="underline" disabled={disabled} onClick={onToggleAll}>
                Select all {visibleCount}
              </button>
            </>
          )}
        </span>
        <div className="ml-auto flex flex-wrap gap-2">
          <Button
            size="sm"
            variant="outline"
            disabled={disabled || selectedCount === 0}
            onClick={onTag}
          >
            Tag
          </Button>
          <Button
            size="sm"
            variant="outline"
            disabled={disabled || selectedCount === 0}
            onClick={onClearTags}
          >
            Remove tags
          </Button>
          <Button
            size="sm"
            variant="destructive"
            disabled={disabled || removableCount === 0}
            onClick={onRemove}
          >
            Remove ({removableCount})
          </Button>
          <Button size="sm" variant="ghost" onClick={onDone}>
            Done selecting
          </Button>
        </div>
      </div>
      {hiddenSelectedCount > 0 && (
        <p className="text-xs text-muted-foreground">{hiddenSelectedNote(hiddenSelectedCount)}</p>
      )}
    </div>
  );
}
