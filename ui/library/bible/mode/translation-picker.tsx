// The translation popover: a primary form that picks one translation, and a compare form
// that toggles up to `max` of them (the oldest choice drops out when one more is checked).

import { useState } from 'react';
import { Button } from '../../../core/kit/button';
import { Input } from '../../../core/kit/input';
import { Popover, PopoverContent, PopoverTrigger } from '../../../core/kit/popover';
import {
  findBibleTranslation,
  groupBibleTranslations,
  type BibleTranslation,
} from '../translations';

const FILTER_FROM = 8;
const GROUPS = [
  ['english', 'English'],
  ['tagalog', 'Tagalog'],
  ['ilocano', 'Ilocano'],
] as const;

export function translationTriggerLabel(id: string | null): string {
  const entry = id === null ? null : findBibleTranslation(id);
  if (entry === null) return 'Translation';
  return entry.languageLabel === undefined
    ? entry.shortLabel
    : `${entry.shortLabel} · ${entry.languageLabel}`;
}

function matches(entry: BibleTranslation, filter: string): boolean {
  const text = filter.trim().toLowerCase();
  if (text === '') return true;
  return [entry.abbr, entry.shortLabel, entry.label, entry.languageLabel ?? ''].some((field) =>
    field.toLowerCase().includes(text),
  );
}

interface ListProps {
  exclude?: string | null;
  isChosen: (id: string) => boolean;
  onPick: (id: string) => void;
  checkboxes: boolean;
}

function TranslationList({ exclude, isChosen, onPick, checkboxes }: ListProps) {
  const [filter, setFilter] = useState('');
  const [folded, setFolded] = useState<Record<string, boolean>>({});
  const groups = groupBibleTranslations();
  const total = groups.english.length + groups.tagalog.length + groups.ilocano.length;
  return (
    <div className="flex flex-col gap-2">
      {total > FILTER_FROM ? (
        <Input
          aria-label="Search translations…"
          placeholder="Search translations…"
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
        />
      ) : null}
      {GROUPS.map(([key, label]) => {
        const entries = groups[key].filter(
          (entry) => entry.abbr !== exclude && matches(entry, filter),
        );
        if (entries.length === 0) return null;
        const open = folded[key] !== true;
        return (
          <div key={key}>
            <button
              type="button"
              aria-expanded={open}
              className="text-xs font-semibold text-muted-foreground"
              onClick={() => setFolded((state) => ({ ...state, [key]: open }))}
            >
              {label} ({entries.length})
            </button>
            {open ? (
              <ul className="mt-1 flex flex-col gap-0.5">
                {entries.map((entry) => (
                  <li key={entry.abbr}>
                    {checkboxes ? (
                      <label className="flex items-center gap-2 text-sm">
                        <input
                          type="checkbox"
                          checked={isChosen(entry.abbr)}
                          onChange={() => onPick(entry.abbr)}
                        />
                        {entry.label}
                      </label>
                    ) : (
                      <button
                        type="button"
                        aria-pressed={isChosen(entry.abbr)}
                        className="w-full rounded px-2 py-1 text-left text-sm hover:bg-white/10 aria-pressed:bg-white/15"
                        onClick={() => onPick(entry.abbr)}
                      >
                        {entry.label}
                      </button>
                    )}
                  </li>
                ))}
              </ul>
            ) : null}
          </div>
        );
      })}
    </div>
  );
}

function PickerPopover({
  label,
  title,
  children,
}: {
  label: string;
  title: string;
  children: (close: () => void) => React.ReactNode;
}) {
  const [open, setOpen] = useState(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button variant="outline" size="sm">
          {label}
        </Button>
      </PopoverTrigger>
      <PopoverContent aria-label={title} className="max-h-96 w-72">
        {children(() => setOpen(false))}
      </PopoverContent>
    </Popover>
  );
}

export function TranslationPicker({
  value,
  recent,
  onChange,
}: {
  value: string;
  recent: readonly string[];
  onChange: (id: string) => void;
}) {
  return (
    <PickerPopover label={translationTriggerLabel(value)} title="Choose translation">
      {(close) => (
        <div className="flex flex-col gap-2">
          {recent.length > 0 ? (
            <div className="flex flex-wrap gap-1">
              {recent.map((id, at) => (
                <Button
                  key={id}
                  size="sm"
                  variant={id === value ? 'default' : 'secondary'}
                  title={`B${at + 1}`}
                  onClick={() => {
                    onChange(id);
                    close();
                  }}
                >
                  {findBibleTranslation(id)?.shortLabel ?? id.toUpperCase()}
                  <span className="ml-1 text-[10px] opacity-70">B{at + 1}</span>
                </Button>
              ))}
            </div>
          ) : null}
          <TranslationList
            checkboxes={false}
            isChosen={(id) => id === value}
            onPick={(id) => {
              onChange(id);
              close();
            }}
          />
        </div>
      )}
    </PickerPopover>
  );
}

/** Toggling `id` in a choice of at most `max`: a choice past the limit drops the oldest. */
export function toggledChoice(chosen: readonly string[], id: string, max: number): string[] {
  if (chosen.includes(id)) return chosen.filter((entry) => entry !== id);
  return [...chosen, id].slice(-max);
}

export function CompareTranslationPicker({
  chosen,
  current,
  hint,
  onChange,
}: {
  chosen: readonly string[];
  current: string;
  hint: string;
  onChange: (chosen: string[]) => void;
}) {
  const label =
    chosen.length === 0
      ? 'Add translations'
      : chosen.map((id) => findBibleTranslation(id)?.shortLabel ?? id).join(', ');
  return (
    <PickerPopover label={label} title={hint}>
      {() => (
        <div className="flex flex-col gap-2">
          <p className="text-xs text-muted-foreground">{hint}</p>
          <TranslationList
            checkboxes
            exclude={current}
            isChosen={(id) => chosen.includes(id)}
            onPick={(id) => onChange(toggledChoice(chosen, id, 2))}
          />
        </div>
      )}
    </PickerPopover>
  );
}

/** The dual picker holds one: another check while one is chosen keeps the chosen one. */
export function DualTranslationPicker({
  chosen,
  current,
  onChange,
}: {
  chosen: string | null;
  current: string;
  onChange: (id: string | null) => void;
}) {
  const list = chosen === null ? [] : [chosen];
  return (
    <PickerPopover
      label={
        chosen === null ? 'Add translations' : (findBibleTranslation(chosen)?.shortLabel ?? chosen)
      }
      title="Second translation"
    >
      {() => (
        <TranslationList
          checkboxes
          exclude={current}
          isChosen={(id) => list.includes(id)}
          onPick={(id) => {
            if (chosen === id) onChange(null);
            else if (chosen === null) onChange(id);
          }}
        />
      )}
    </PickerPopover>
  );
}
