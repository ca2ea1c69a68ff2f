// The sort menu of the library lists: an outline button naming the current
// order, opening a menu of the orders with the current one checked.
import { ArrowDownUpIcon } from 'lucide-react';
import {
  Button,
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuTrigger,
} from '../../core/kit';

export interface LibrarySortOption<Key extends string> {
  value: Key;
  label: string;
}

export function LibrarySortMenu<Key extends string>({
  value,
  options,
  onChange,
  iconOnly = false,
  disabled = false,
}: {
  value: Key;
  options: readonly LibrarySortOption<Key>[];
  onChange: (value: Key) => void;
  /** Phones show the icon alone; the button keeps its label for screen readers. */
  iconOnly?: boolean;
  disabled?: boolean;
}) {
  const current = options.find((option) => option.value === value) ?? options[0];
  const label = `Sort: ${current?.label ?? ''}`;
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild disabled={disabled}>
        <Button variant="outline" size={iconOnly ? 'icon-touch' : 'default'} aria-label={label}>
          <ArrowDownUpIcon aria-hidden />
          {!iconOnly && label}
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {options.map((option) => (
          <DropdownMenuCheckboxItem
            key={option.value}
            checked={option.value === value}
            onSelect={() => onChange(option.value)}
          >
            {option.label}
          </DropdownMenuCheckboxItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
