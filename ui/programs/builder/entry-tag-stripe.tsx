import type { EntryTag } from '../repository/program-records';
import { tagColorHex } from '../list/tag-colors';
import { ControlTooltip } from '../../core/kit';

/** The 4-px bar in the tag's colour along a row's left edge; it opens the tag dialog. */
export function EntryTagStripe({
  title,
  tag,
  disabled,
  onEdit,
}: {
  title: string;
  tag: EntryTag;
  disabled?: boolean;
  onEdit: () => void;
}) {
  return (
    <ControlTooltip label={tag.label}>
      <button
        type="button"
        aria-label={`Tag ${tag.label} on ${title}. Edit tag.`}
        disabled={disabled}
        onClick={onEdit}
        className="absolute inset-y-0 left-0 w-1 rounded-l-lg outline-none focus-visible:w-2"
        style={{ backgroundColor: tagColorHex(tag.color) }}
      />
    </ControlTooltip>
  );
}
