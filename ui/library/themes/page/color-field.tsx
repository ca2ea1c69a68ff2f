// A colour picker beside a short text field. The text keeps what is typed (with a
// "#" in front) so a colour can be typed digit by digit; the picker shows the
// nearest readable colour meanwhile.
import { Input } from '../../../core/kit';
import { parseHexColor } from '../look-reader';
import { DEFAULT_CUSTOM_COLOR } from '../theme-look';
import { COLOR_TEXT_MAX_LENGTH, colorFromText } from './theme-editor-state';

export function ColorField({
  label,
  value,
  disabled = false,
  onChange,
}: {
  label: string;
  value: string | null;
  disabled?: boolean;
  onChange: (color: string) => void;
}) {
  return (
    <div className="flex flex-col gap-2">
      <span className="text-sm font-medium">{label}</span>
      <div className="flex items-center gap-2">
        <input
          type="color"
          aria-label={label}
          disabled={disabled}
          value={parseHexColor(value) ?? DEFAULT_CUSTOM_COLOR}
          onChange={(event) => onChange(colorFromText(event.target.value))}
          className="h-8 w-10 shrink-0 cursor-pointer rounded-md border border-input bg-transparent disabled:opacity-50"
        />
        <Input
          aria-label={`${label} (hex)`}
          disabled={disabled}
          maxLength={COLOR_TEXT_MAX_LENGTH}
          spellCheck={false}
          value={value ?? ''}
          onChange={(event) => onChange(colorFromText(event.target.value))}
          className="w-28 font-mono"
        />
      </div>
    </div>
  );
}
