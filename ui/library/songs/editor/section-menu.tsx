// "Section": labels the slide under the caret with a header line such as
// [Chorus], or takes its label away.
import { TagIcon } from 'lucide-react';
import { Button } from '../../../core/kit/button';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../../core/kit/dropdown-menu';
import { ControlTooltip } from '../../../core/kit/tooltip';
import { SECTION_KINDS, SECTION_MENU_KINDS } from '../../lyrics/section-kinds';

export interface SectionMenuProps {
  disabled?: boolean;
  /** The kind's name, or null for "No section label". */
  onPick: (label: string | null) => void;
}

export function SectionMenu({ disabled = false, onPick }: SectionMenuProps) {
  return (
    <DropdownMenu modal={false}>
      <ControlTooltip label="Put the caret in a slide, then pick its section. Adds a header line like [Chorus] to the lyrics.">
        <DropdownMenuTrigger asChild>
          <Button type="button" variant="outline" size="sm" disabled={disabled}>
            <TagIcon aria-hidden />
            Section
          </Button>
        </DropdownMenuTrigger>
      </ControlTooltip>
      <DropdownMenuContent align="start">
        {SECTION_MENU_KINDS.map((kind) => (
          <DropdownMenuItem key={kind} onSelect={() => onPick(SECTION_KINDS[kind].name)}>
            <TagIcon aria-hidden style={{ color: SECTION_KINDS[kind].color }} />
            {SECTION_KINDS[kind].name}
          </DropdownMenuItem>
        ))}
        <DropdownMenuSeparator />
        <DropdownMenuItem onSelect={() => onPick(null)}>No section label</DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
