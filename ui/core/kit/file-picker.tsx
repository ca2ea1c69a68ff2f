import type { ComponentProps } from 'react';

export type FilePickerProps = Omit<ComponentProps<'input'>, 'type' | 'hidden' | 'onChange'> & {
  /** The one file picked; nothing is called when the chooser is cancelled. */
  onFile: (file: File) => void;
};

/**
 * A hidden file input that a button of the caller's opens (`ref.current.click()`).
 * It is emptied on every pick, so the same file may be chosen again after a refusal.
 */
export function FilePicker({ onFile, ...props }: FilePickerProps) {
  return (
    <input
      type="file"
      hidden
      {...props}
      onChange={(event) => {
        const file = event.target.files?.[0];
        event.target.value = '';
        if (file !== undefined) onFile(file);
      }}
    />
  );
}
