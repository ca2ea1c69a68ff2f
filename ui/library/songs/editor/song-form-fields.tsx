// The fields the song editor and the new-song wizard both show: a labelled
// field, the title and artist inputs and the two slice buttons.
import { ScissorsIcon, Undo2Icon } from 'lucide-react';
import { useId, type ReactNode, type Ref } from 'react';
import { Button } from '../../../core/kit/button';
import { Input } from '../../../core/kit/input';
import { Label } from '../../../core/kit/label';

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
        <Input
          id={id}
          ref={inputRef}
          autoFocus={autoFocus}
          required={required}
          maxLength={200}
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
        <Input
          id={id}
          maxLength={200}
          placeholder="John Newton"
          value={value}
          disabled={disabled}
          onChange={(event) => onChange(event.target.value)}
        />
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
