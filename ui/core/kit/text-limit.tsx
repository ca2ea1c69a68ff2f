// A field's length limit that is never silent: the browser keeps to `maxLength` and
// quietly drops the rest of a paste that does not fit, so the paste is measured first
// and the field says how much was left out.
import { useCallback, useState, type ClipboardEvent, type ComponentProps } from 'react';
import { Input } from './input';
import { Textarea } from './textarea';

type TextField = HTMLInputElement | HTMLTextAreaElement;

export function textCutNotice(limit: number, dropped: number): string {
  const count = (n: number) => n.toLocaleString('en-US');
  return `Only the first ${count(limit)} characters fit; ${count(dropped)} ${
    dropped === 1 ? 'was' : 'were'
  } left out.`;
}

/** How many characters of a paste the field cannot take (0 when it all fits). */
export function droppedByPaste(field: TextField, pasted: string, limit: number): number {
  const start = field.selectionStart ?? field.value.length;
  const end = field.selectionEnd ?? start;
  const kept = field.value.length - Math.max(0, end - start);
  // The browser turns pasted CR LF into one line break, so count it that way.
  const incoming = pasted.replace(/\r\n?/g, '\n').length;
  return Math.max(0, kept + incoming - limit);
}

export interface TextLimit {
  /** Spread onto the field. */
  field: {
    maxLength: number;
    onPaste: (event: ClipboardEvent<TextField>) => void;
  };
  /** What was cut, or "" while nothing was. */
  notice: string;
  /** Call with every new value: a value below the limit ends the notice. */
  follow: (value: string) => void;
}

export function useTextLimit(limit: number): TextLimit {
  const [notice, setNotice] = useState('');
  const onPaste = useCallback(
    (event: ClipboardEvent<TextField>) => {
      const dropped = droppedByPaste(
        event.currentTarget,
        event.clipboardData.getData('text'),
        limit,
      );
      setNotice(dropped > 0 ? textCutNotice(limit, dropped) : '');
    },
    [limit],
  );
  const follow = useCallback(
    (value: string) => {
      if (value.length < limit) setNotice('');
    },
    [limit],
  );
  return { field: { maxLength: limit, onPaste }, notice, follow };
}

/** The notice under a field, read out when it appears. */
export function TextLimitNotice({ notice }: { notice: string }) {
  if (notice === '') return null;
  return (
    <p role="status" data-slot="text-limit-notice" className="text-xs text-amber-400">
      {notice}
    </p>
  );
}

type LimitedProps<P> = P & {
  /** Longest text the field takes, in UTF-16 code units. */
  limit: number;
};

/** The kit's `Input` with its limit told: a cut paste shows the notice under it. */
export function LimitedInput({ limit, onChange, ...props }: LimitedProps<ComponentProps<'input'>>) {
  const { field, notice, follow } = useTextLimit(limit);
  return (
    <>
      <Input
        {...props}
        {...field}
        onChange={(event) => {
          follow(event.target.value);
          onChange?.(event);
        }}
      />
      <TextLimitNotice notice={notice} />
    </>
  );
}

/** The kit's `Textarea` with its limit told, as `LimitedInput`. */
export function LimitedTextarea({
  limit,
  onChange,
  ...props
}: LimitedProps<ComponentProps<'textarea'>>) {
  const { field, notice, follow } = useTextLimit(limit);
  return (
    <>
      <Textarea
        {...props}
        {...field}
        onChange={(event) => {
          follow(event.target.value);
          onChange?.(event);
        }}
      />
      <TextLimitNotice notice={notice} />
    </>
  );
}
