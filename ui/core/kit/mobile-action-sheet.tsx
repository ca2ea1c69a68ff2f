import { CheckIcon, ChevronLeftIcon } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { cn } from './cn';
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from './sheet';

export interface ActionChoice {
  key: string;
  label: string;
  // A CSS colour shown as a small swatch before the label.
  swatch?: string;
  selected?: boolean;
  onSelect: () => void;
}

export interface MobileAction {
  key: string;
  label: string;
  icon: ReactNode;
  hidden?: boolean;
  disabled?: boolean;
  destructive?: boolean;
  // A second list shown in place of the first when the action is chosen.
  choices?: readonly ActionChoice[];
  onSelect?: () => void;
}

export interface MobileActionSheetProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  actions: readonly MobileAction[];
}

const ROW =
  'flex min-h-12 w-full items-center gap-3 rounded-lg px-3 text-left text-base transition-colors hover:bg-white/5 disabled:pointer-events-none disabled:opacity-50 [&_svg]:size-5 [&_svg]:shrink-0';

export function MobileActionSheet({ open, onOpenChange, title, actions }: MobileActionSheetProps) {
  const [openChoicesOf, setOpenChoicesOf] = useState<string | null>(null);
  const shown = actions.filter((action) => !action.hidden);
  const withChoices = shown.find((action) => action.key === openChoicesOf && action.choices);

  const changeOpen = (next: boolean) => {
    // Every opening starts from the first list.
    if (!next) setOpenChoicesOf(null);
    onOpenChange(next);
  };
  const run = (onSelect: (() => void) | undefined) => {
    changeOpen(false);
    onSelect?.();
  };

  const row = (action: MobileAction) => (
    <li key={action.key}>
      <button
        type="button"
        className={cn(ROW, action.destructive && 'text-destructive')}
        disabled={action.disabled}
        onClick={() => {
          if (action.choices) setOpenChoicesOf(action.key);
          else run(action.onSelect);
        }}
      >
        {action.icon}
        <span>{action.label}</span>
      </button>
    </li>
  );

  return (
    <Sheet open={open} onOpenChange={changeOpen}>
      <SheetContent
        side="bottom"
        showCloseButton={false}
        className="max-h-[85vh] gap-0 overflow-y-auto rounded-t-2xl border-t bg-[#141414] pb-4"
      >
        <SheetHeader className="pb-2">
          <SheetTitle>{withChoices ? withChoices.label : title}</SheetTitle>
          <SheetDescription className="sr-only">{`Actions for ${title}`}</SheetDescription>
        </SheetHeader>
        {withChoices?.choices ? (
          <div className="px-2">
            <button
              type="button"
              className="mb-1 inline-flex items-center gap-1 px-3 py-2 text-sm text-muted-foreground underline-offset-4 hover:text-foreground hover:underline"
              onClick={() => setOpenChoicesOf(null)}
            >
              <ChevronLeftIcon aria-hidden className="size-4" />
              Back
            </button>
            <ul className="flex flex-col gap-1">
              {withChoices.choices.map((choice) => (
                <li key={choice.key}>
                  <button
                    type="button"
                    aria-pressed={choice.selected === true}
                    className={cn(ROW, choice.selected && 'bg-white/5')}
                    onClick={() => run(choice.onSelect)}
                  >
                    <span
                      aria-hidden
                      className="size-5 rounded-full border"
                      style={{ background: choice.swatch }}
                    />
                    <span className="flex-1">{choice.label}</span>
                    {choice.selected && <CheckIcon aria-hidden />}
                  </button>
                </li>
              ))}
            </ul>
          </div>
        ) : (
          <div className="px-2">
            <ul className="flex flex-col gap-1">
              {shown.filter((action) => !action.destructive).map(row)}
            </ul>
            <hr className="my-2 border-t" />
            <ul className="flex flex-col gap-1">
              {shown.filter((action) => action.destructive).map(row)}
            </ul>
          </div>
        )}
      </SheetContent>
    </Sheet>
  );
}
