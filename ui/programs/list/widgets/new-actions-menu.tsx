import { ChevronDownIcon, PlusIcon, type LucideIcon } from 'lucide-react';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from '../../../core/kit';

export interface NewAction {
  key: string;
  label: string;
  icon?: LucideIcon;
  disabled?: boolean;
  onSelect: () => void;
}

export function NewActionsMenu({
  actions,
  label = 'New',
  disabled = false,
}: {
  actions: readonly NewAction[];
  label?: string;
  disabled?: boolean;
}) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild disabled={disabled}>
        <Button variant="outline">
          <PlusIcon aria-hidden />
          {label}
          <ChevronDownIcon aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent>
        {actions.map(({ key, label: actionLabel, icon: Icon, disabled: off, onSelect }) => (
          <DropdownMenuItem key={key} disabled={off} onSelect={onSelect}>
            {Icon !== undefined && <Icon aria-hidden />}
            {actionLabel}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
