import { SearchIcon } from 'lucide-react';
import { cn, Input, Label } from '../kit';
import { clampSearchText, SEARCH_TEXT_MAX_LENGTH } from './song-search';

export interface SongSearchFieldProps {
  id: string;
  value: string;
  onChange: (value: string) => void;
  disabled?: boolean;
  placeholder?: string;
  labelHidden?: boolean;
  inputClassName?: string;
}

export function SongSearchField({
  id,
  value,
  onChange,
  disabled = false,
  placeholder = 'Title, artist, or lyric line',
  labelHidden = false,
  inputClassName,
}: SongSearchFieldProps) {
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor={id} className={cn(labelHidden && 'sr-only')}>
        Search
      </Label>
      <div className="relative">
        <SearchIcon
          aria-hidden
          className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground"
        />
        <Input
          id={id}
          type="search"
          value={value}
          disabled={disabled}
          placeholder={placeholder}
          maxLength={SEARCH_TEXT_MAX_LENGTH}
          onChange={(event) => onChange(clampSearchText(event.target.value))}
          className={cn('pl-8', inputClassName)}
        />
      </div>
    </div>
  );
}
