import { useRef, type KeyboardEvent } from 'react';
import { cn } from '../../../core/kit';

export interface SegmentedTab<Value extends string> {
  value: Value;
  label: string;
  count?: number;
}

export interface SegmentedTabsProps<Value extends string> {
  /** Prefix of the tab and panel ids: prefix-tab-value controls prefix-panel-value. */
  idPrefix: string;
  tabs: readonly SegmentedTab<Value>[];
  value: Value;
  onChange: (value: Value) => void;
  label: string;
  className?: string;
}

export function SegmentedTabs<Value extends string>({
  idPrefix,
  tabs,
  value,
  onChange,
  label,
  className,
}: SegmentedTabsProps<Value>) {
  const buttons = useRef(new Map<Value, HTMLButtonElement>());

  const choose = (index: number) => {
    const tab = tabs[index];
    if (tab === undefined) return;
    onChange(tab.value);
    // Focus follows the choice, as in any tab list driven by arrows.
    buttons.current.get(tab.value)?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const current = tabs.findIndex((tab) => tab.value === value);
    const last = tabs.length - 1;
    let next: number;
    switch (event.key) {
      case 'ArrowRight':
        next = current >= last ? 0 : current + 1;
        break;
      case 'ArrowLeft':
        next = current <= 0 ? last : current - 1;
        break;
      case 'Home':
        next = 0;
        break;
      case 'End':
        next = last;
        break;
      default:
        return;
    }
    event.preventDefault();
    choose(next);
  };

  return (
    <div
      role="tablist"
      aria-label={label}
      onKeyDown={onKeyDown}
      className={cn('grid auto-cols-fr grid-flow-col gap-1 rounded-lg bg-secondary p-1', className)}
    >
      {tabs.map((tab, index) => {
        const selected = tab.value === value;
        return (
          <button
            key={tab.value}
            ref={(element) => {
              if (element === null) buttons.current.delete(tab.value);
              else buttons.current.set(tab.value, element);
            }}
            type="button"
            role="tab"
            id={`${idPrefix}-tab-${tab.value}`}
            aria-controls={`${idPrefix}-panel-${tab.value}`}
            aria-selected={selected}
            tabIndex={selected ? 0 : -1}
            onClick={() => choose(index)}
            className={cn(
              'inline-flex h-8 items-center justify-center gap-1.5 rounded-md px-3 text-sm font-medium outline-none',
              'focus-visible:ring-[3px] focus-visible:ring-ring/50',
              selected ? 'bg-background text-foreground shadow-sm' : 'text-muted-foreground',
            )}
          >
            {tab.label}
            {tab.count !== undefined && (
              <span className="text-xs tabular-nums opacity-70">{tab.count}</span>
            )}
          </button>
        );
      })}
    </div>
  );
}
