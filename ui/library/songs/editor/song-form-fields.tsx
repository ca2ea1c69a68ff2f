// The fields the song editor and the new-song wizard both show: a labelled
// field, the title and artist inputs, the tempo and BPM inputs and the two
// slice buttons.
import { ScissorsIcon, Undo2Icon } from 'lucide-react';
import { useId, type ReactNode, type Ref } from 'react';
import { Button } from '../../../core/kit/button';
import { Input } from '../../../core/kit/input';
import { Label } from '../../../core/kit/label';
import { LimitedInput } from '../../../core/kit/text-limit';
import { SONG_TEXT_MAX_CHARS } from './song-fields';

export function Field({
  label,
  optional = false,
  children,
}: {
  label: string;
  optional?: boolean;
  children: (id: string) => ReactNode;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor={id}>
        {label}
        {optional && (
          <>
            {' '}
            <span className="font-normal text-muted-foreground">(optional)</span>
          </>
        )}
      </Label>
      {children(id)}
    </div>
  );
}

interface TextFieldProps {
  value: string;
  onChange: (text: string) => void;
  disabled: boolean;
}

export function TitleField({
  value,
  onChange,
  disabled,
  inputRef,
  autoFocus = false,
  required = false,
}: TextFieldProps & { inputRef?: Ref<HTMLInputElement>; autoFocus?: boolean; required?: boolean }) {
  return (
    <Field label="Title">
      {(id) => (
        <LimitedInput
          id={id}
          ref={inputRef}
          autoFocus={autoFocus}
          required={required}
          limit={SONG_TEXT_MAX_CHARS}
          placeholder="Amazing Grace"
          value={value}
          disabled={disabled}
          onChange={(event) => onChange(event.target.value)}
        />
      )}
    </Field>
  );
}

export function ArtistField({ value, onChange, disabled }: TextFieldProps) {
  return (
    <Field label="Artist" optional>
      {(id) => (
        <LimitedInput
          id={id}
          limit={SONG_TEXT_MAX_CHARS}
          placeholder="John Newton"
          value={value}
          disabled={disabled}
          onChange={(event) => onChange(event.target.value)}
        />
      )}
    </Field>
  );
}

/**
 * A tempo or BPM input (a whole number 30 to 300). The editor explains it in a
 * help line under the input; the wizard's two-column step has no room for one,
 * so there the same words sit in a tooltip.
 */
export function TempoField({
  label,
  value,
  onChange,
  disabled,
  placeholder,
  help,
  tip,
}: TextFieldProps & { label: string; placeholder: string; help?: string; tip?: string }) {
  return (
    <Field label={label}>
      {(id) => (
        <>
          <Input
            id={id}
            type="number"
            min={30}
            max={300}
            step={1}
            inputMode="numeric"
            placeholder={placeholder}
            title={tip}
            value={value}
            disabled={disabled}
            aria-describedby={help === undefined ? undefined : `${id}-help`}
            onChange={(event) => onChange(event.target.value)}
          />
          {help !== undefined && (
            <p id={`${id}-help`} className="text-xs text-muted-foreground">
              {help}
            </p>
          )}
        </>
      )}
    </Field>
  );
}

export function AutoSliceButton({ disabled, onClick }: { disabled: boolean; onClick: () => void }) {
  return (
    <Button type="button" variant="outline" size="sm" disabled={disabled} onClick={onClick}>
      <ScissorsIcon aria-hidden />
      Auto slice
    </Button>
  );
}

export function ResetSliceButton({
  disabled,
  onClick,
}: {
  disabled: boolean;
  onClick: () => void;
}) {
  return (
    <Button type="button" variant="outline" size="sm" disabled={disabled} onClick={onClick}>
      <Undo2Icon aria-hidden />
      Reset slice
    </Button>
  );
}
