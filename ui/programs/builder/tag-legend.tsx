// The tags a setlist uses as filter chips: "All" and one chip per tag with its
// count. Shared by the setlist builder and the run deck's setlist panel; the
// deck draws it smaller, with the counts after a middle dot.
import { cn } from '../../core/kit';
import { tagColorHex } from '../list/tag-colors';
import { FilterChip } from '../list/widgets';
import type { ProgramItem } from '../repository/program-records';
import { pressAllTags, pressTag, tagsInUse, type TagFilter } from './builder-model';

export function TagLegend({
  items,
  filter,
  onFilterChange,
  dense = false,
  className,
}: {
  items: readonly Pick<ProgramItem, 'entryId' | 'tag'>[];
  filter: TagFilter;
  onFilterChange: (filter: TagFilter) => void;
  dense?: boolean;
  className?: string;
}) {
  const tags = tagsInUse(items);
  if (tags.length === 0) return null;
  const nothingHidden = !filter.hideAll && filter.focused.length === 0;
  const chip = dense ? 'h-7 gap-1.5 px-2.5 text-xs' : undefined;
  // The dense form spells the count out ("· 3"); the roomy one shows the number alone.
  const dotCount = (count: number) =>
    dense ? <span className="tabular-nums opacity-80">· {count}</span> : null;
  return (
    <ul aria-label="Tags used in this setlist" className={cn('flex flex-wrap gap-2', className)}>
      <li>
        <FilterChip
          pressed={nothingHidden}
          title={filter.hideAll ? 'Show all entries' : 'Hide all entries'}
          className={chip}
          onPressedChange={() => onFilterChange(pressAllTags(filter))}
          count={dense ? undefined : items.length}
        >
          All
          {dotCount(items.length)}
        </FilterChip>
      </li>
      {tags.map((tag) => {
        const focused = filter.focused.includes(tag.key);
        return (
          <li key={tag.key}>
            <FilterChip
              pressed={focused}
              count={dense ? undefined : tag.count}
              dotColor={tagColorHex(tag.color)}
              title={`${tag.label}: ${focused ? 'hide this tag' : 'show only this tag'}`}
              className={chip}
              onPressedChange={() => onFilterChange(pressTag(filter, tag.key))}
            >
              {tag.label}
              {dotCount(tag.count)}
            </FilterChip>
          </li>
        );
      })}
    </ul>
  );
}
