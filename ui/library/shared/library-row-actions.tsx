// The "More actions" button at the end of a library row: a bottom sheet on
// phones, a menu on wider screens with the destructive actions kept apart.
import { EllipsisIcon } from 'lucide-react';
import { useState } from 'react';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  MobileActionSheet,
  type MobileAction,
} from '../../core/kit';

export function LibraryRowActions({
  title,
  layout,
  actions,
  disabled = false,
}: {
  title: string;
  layout: 'desktop' | 'phone';
  actions: readonly MobileAction[];
  disabled?: boolean;
}) {
  const [sheetOpen, setSheetOpen] = useState(false);
  const label = `More actions for ${title}`;
  const shown = actions.filter((action) => !action.hidden);

  if (layout === 'phone') {
    return (
      <>
        <Button
          variant="ghost"
          size="icon-touch"
          aria-label={label}
          disabled={disabled}
          onClick={() => setSheetOpen(true)}
        >
          <EllipsisIcon aria-hidden />
        </Button>
        <MobileActionSheet
          open={sheetOpen}
          onOpenChange={setSheetOpen}
          title={title}
          actions={shown}
        />
      </>
    );
  }

  const ordinary = shown.filter((action) => !action.destructive);
  const destructive = shown.filter((action) => action.destructive);
  const item = (action: MobileAction) => (
    <DropdownMenuItem
      key={action.key}
      variant={action.destructive ? 'destructive' : 'default'}
      disabled={action.disabled}
      onSelect={() => action.onSelect?.()}
    >
      {action.icon}
      {action.label}
    </DropdownMenuItem>
  );
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild disabled={disabled}>
        <Button variant="ghost" size="icon" aria-label={label}>
          <EllipsisIcon aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {ordinary.map(item)}
        {ordinary.length > 0 && destructive.length > 0 && <DropdownMenuSeparator />}
        {destructive.map(item)}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
